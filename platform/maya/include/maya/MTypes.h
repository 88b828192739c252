#pragma once
// Shared declarations of the host API: the export markers, the coordinate
// spaces and the function types that plug-ins hand to the host.

#if defined(_WIN32)
/// Marks a plug-in's entry points for export from its library.
#define PLUGIN_EXPORT __declspec(dllexport)
#define KMAYA_API __declspec(dllimport)
#else
/// Marks a plug-in's entry points for export from its library.
#define PLUGIN_EXPORT __attribute__((visibility("default")))
// The layer is one shared library; plug-ins built with hidden visibility
// must still see its classes as the host's.
#define KMAYA_API __attribute__((visibility("default")))
#endif

class MStatus;

// The stand-in layer's inner working, behind the private parts of the classes.
namespace mayastandin
{
struct Entity;
struct Access;
struct MeshData;
} // namespace mayastandin

/// Coordinate spaces of mesh point access.
class KMAYA_API MSpace
{
public:
    enum Space
    {
        kInvalid = 0,
        kTransform = 1,
        kPreTransform = 2,
        kPostTransform = 3,
        kWorld = 4,
        kObject = kPreTransform,
        kLast = 5,
    };
};

/// Gives a new node of a registered type; the host owns it.
typedef void* (*MCreatorFunction)();
/// Creates a node type's attributes while the type is being registered.
typedef MStatus (*MInitializeFunction)();
