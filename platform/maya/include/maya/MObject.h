#pragma once

#include <memory>

#include <maya/MTypes.h>

/// Handle to something the host owns: an attribute, a node, a data object, a plug-in.
class KMAYA_API MObject
{
public:
    MObject() = default;

    bool isNull() const { return !entity; }
    bool operator==(const MObject& other) const { return entity == other.entity; }
    bool operator!=(const MObject& other) const { return entity != other.entity; }

    /// The null object.
    static const MObject kNullObj;

private:
    friend struct mayastandin::Access;
    explicit MObject(std::shared_ptr<mayastandin::Entity> entity) : entity(std::move(entity)) {}

    std::shared_ptr<mayastandin::Entity> entity;
};
