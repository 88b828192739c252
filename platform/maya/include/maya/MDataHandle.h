#pragma once

#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <maya/MTypes.h>

namespace mayastandin
{
struct Value;
struct Attribute;
} // namespace mayastandin

/// Access to one value in a node's data block; valid while the block is. A handle
/// that holds no value gives references to a zero of its own thread.
class KMAYA_API MDataHandle
{
public:
    MDataHandle() = default;

    bool& asBool() const;
    /// Whole value; out-of-range numbers are clamped to the int range, NaN gives 0.
    int& asInt() const;
    float& asFloat() const;
    double& asDouble() const;
    /// The text of a string attribute; an empty string for other handles.
    MString& asString() const;
    /// The matrix of a matrix attribute; the identity for other handles.
    const MMatrix& asMatrix() const;
    MTime asTime() const;
    /// The geometry data object; null when none is held.
    MObject asMesh() const;

    /// Handle to a child of a compound value.
    MDataHandle child(const MObject& attribute);
    /// Replaces this value by a deep copy of src's (data objects are duplicated).
    MStatus copy(const MDataHandle& src);

private:
    friend struct mayastandin::Access;
    mayastandin::Value* value = nullptr;
    const mayastandin::Attribute* attribute = nullptr;
};
