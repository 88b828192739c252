#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MPlug;
class MDataBlock;

/// Base of every user-defined node; the host deletes nodes through the virtual destructor.
class KMAYA_API MPxNode
{
public:
    enum Type
    {
        kDependNode = 0,
        kLocatorNode = 1,
        kDeformerNode = 2,
    };

    MPxNode();
    virtual ~MPxNode();
    MPxNode(const MPxNode&) = delete;
    MPxNode& operator=(const MPxNode&) = delete;

    /// Called once by the host after construction; thisMObject is valid from here on.
    virtual void postConstructor();
    /// Computes a plug; the default knows no plug and returns kUnknownParameter.
    virtual MStatus compute(const MPlug& plug, MDataBlock& dataBlock);

    /// The host's object for this node; null inside the constructor.
    MObject thisMObject() const;

    /// Adds an attribute to the type being registered (only inside its attribute-definition function).
    static MStatus addAttribute(const MObject& attr);
    /// Declares that a change of whenChanges makes isAffected dirty (only during registration).
    static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);

private:
    friend struct mayastandin::Access;
    mayastandin::Entity* self = nullptr;
};
