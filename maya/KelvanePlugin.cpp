// Entry points the host looks up by name: the only symbols the library exports.

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "KelvaneDeformer.h"

#define KELVANE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef KELVANE_API_VERSION_FROM_HOST
/// Host API version the plug-in was built for, as the host reads it: the characters themselves.
KELVANE_PLUGIN_EXPORT const char MApiVersion[7] = "201400";
#endif

/// Registers the node type "KelvaneDeformer"; the status of the registration is returned unchanged.
KELVANE_PLUGIN_EXPORT MStatus initializePlugin(MObject object)
{
    MFnPlugin plugin(object, "Morvenith", "2.6", "Any");
    return plugin.registerNode("KelvaneDeformer", KelvaneDeformer::id, KelvaneDeformer::creator,
                               KelvaneDeformer::initialize, MPxNode::kDeformerNode, nullptr);
}

/// Deregisters the node type; the status of the deregistration is returned unchanged.
KELVANE_PLUGIN_EXPORT MStatus uninitializePlugin(MObject object)
{
    MFnPlugin plugin(object);
    return plugin.deregisterNode(KelvaneDeformer::id);
}
