// Polygonal mesh data and its function set. Queries only read (the colour-index
// lookup too, though the host API does not declare it const), so the plug-in's
// parallel loops may call them on one function set at once.

#include <maya/MFnMesh.h>

#include "HostState.h"

using mayastandin::Access;
using mayastandin::Mesh;
using mayastandin::MeshData;

namespace mayastandin
{

// Precomputes where each polygon starts in the flat face-vertex lists, so later lookups need no
// summing. Counts of 4, 3 and 4 give offsets 0, 4 and 7. The offsets are built only here, so they
// stay right only while polygonCounts is unchanged; setPoints moves points but leaves the counts
// alone.
MeshData::MeshData(Mesh source) : mesh(std::move(source))
{
    polygonOffsets.reserve(mesh.polygonCounts.size());
    int offset = 0;
    for (int count : mesh.polygonCounts)
    {
        polygonOffsets.push_back(offset);
        offset += count;
    }
}

// A null name means the current colour set, or the first set when no current one is named. A name
// that matches nothing, the current one included, gives null.
const Mesh::ColorSet* MeshData::findColorSet(const MString* name) const
{
    // Must come before the fallback below, which takes front() and needs at least one set.
    if (mesh.colorSets.empty())
        return nullptr;
    // Called per face-vertex from parallel loops: compares in place, copies nothing.
    const char* wanted = name ? name->asChar() : mesh.currentColorSet.c_str();
    if (!name && mesh.currentColorSet.empty())
        return &mesh.colorSets.front();
    for (const Mesh::ColorSet& set : mesh.colorSets)
        if (set.name == wanted)
            return &set;
    return nullptr;
}

Mesh::ColorSet* MeshData::findColorSet(const MString* name)
{
    // Reuses the const search so both overloads follow one rule. Casting const away is valid
    // because this overload can only be called on a non-const MeshData.
    return const_cast<Mesh::ColorSet*>(static_cast<const MeshData*>(this)->findColorSet(name));
}

// Matches the given name only; unlike MeshData::findColorSet it never falls back to the current or
// first set.
const Mesh::ColorSet* Mesh::colorSet(const std::string& name) const
{
    for (const ColorSet& set : colorSets)
        if (set.name == name)
            return &set;
    return nullptr;
}

// Resolves a face-vertex to its colour in two steps: face-vertex to index, then index to colour.
// Gives nothing for an unknown set, a face-vertex out of range, an unassigned entry (-1), or an
// index past the end of the set's colours.
std::optional<MColor> Mesh::faceVertexColor(const std::string& setName, int faceVertex) const
{
    const ColorSet* set = colorSet(setName);
    if (!set || faceVertex < 0 || faceVertex >= static_cast<int>(set->faceVertexColorIndex.size()))
        return std::nullopt;
    const int index = set->faceVertexColorIndex[faceVertex];
    if (index < 0 || index >= static_cast<int>(set->colors.size()))
        return std::nullopt;
    return set->colors[index];
}

} // namespace mayastandin

namespace
{
template <typename T>
T report(MStatus* status, bool ok, T value)
{
    return mayastandin::reported(status, MStatus::kInvalidParameter, ok, value);
}
} // namespace

MFnMesh::MFnMesh(const MObject& object, MStatus* ReturnStatus)
{
    // The cast gives null for an empty object or one holding another kind of entity; the other
    // methods test for that null before using the mesh.
    mesh = Access::as<MeshData>(object);
    // Holding the object shares ownership of the entity, which the raw pointer alone would not
    // keep alive.
    if (mesh)
        attached = object;
    report(ReturnStatus, mesh != nullptr, 0);
}

int MFnMesh::numVertices(MStatus* ReturnStatus) const
{
    // The inner test is needed even though the status reports the failure: the argument is
    // evaluated before report runs, so a null mesh must not be dereferenced here.
    return report(ReturnStatus, mesh != nullptr, mesh ? static_cast<int>(mesh->mesh.points.size()) : 0);
}

int MFnMesh::numPolygons(MStatus* ReturnStatus) const
{
    return report(ReturnStatus, mesh != nullptr, mesh ? static_cast<int>(mesh->mesh.polygonCounts.size()) : 0);
}

int MFnMesh::numFaceVertices(MStatus* ReturnStatus) const
{
    return report(ReturnStatus, mesh != nullptr, mesh ? mesh->mesh.faceVertexCount() : 0);
}

MStatus MFnMesh::getPoints(MPointArray& points, MSpace::Space) const
{
    if (!mesh)
        return MStatus::kInvalidParameter;
    points.setLength(static_cast<unsigned int>(mesh->mesh.points.size()));
    for (unsigned int i = 0; i < points.length(); ++i)
    {
        const auto& p = mesh->mesh.points[i];
        points[i] = MPoint(p[0], p[1], p[2]);
    }
    return MStatus::kSuccess;
}

MStatus MFnMesh::setPoints(MPointArray& points, MSpace::Space)
{
    // The point count is fixed: a different length is refused before anything is written.
    if (!mesh || points.length() != mesh->mesh.points.size())
        return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < points.length(); ++i)
        mesh->mesh.points[i] = {points[i].x, points[i].y, points[i].z};
    return MStatus::kSuccess;
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const
{
    if (!mesh || polygonId < 0 || polygonId >= static_cast<int>(mesh->mesh.polygonCounts.size()))
        return MStatus::kInvalidParameter;
    // With counts 4 and 3, polygon 1 starts at 4 and reads entries 4 to 6 of polygonConnects.
    const int first = mesh->polygonOffsets[polygonId];
    const int count = mesh->mesh.polygonCounts[polygonId];
    vertexList.setLength(static_cast<unsigned int>(count));
    for (int j = 0; j < count; ++j)
        vertexList[static_cast<unsigned int>(j)] = mesh->mesh.polygonConnects[first + j];
    return MStatus::kSuccess;
}

MStatus MFnMesh::getUVSetNames(MStringArray& names) const
{
    if (!mesh)
        return MStatus::kInvalidParameter;
    names.clear();
    for (const Mesh::UVSet& set : mesh->mesh.uvSets)
        names.append(set.name.c_str());
    return MStatus::kSuccess;
}

MStatus MFnMesh::getUVs(MFloatArray& u, MFloatArray& v, const MString* uvSet) const
{
    // A mesh without UV sets gives kInvalidParameter even when a name is passed; kNotFound is kept
    // for a name that matches none of the existing sets.
    if (!mesh || mesh->mesh.uvSets.empty())
        return MStatus::kInvalidParameter;
    // Without a name the first set is used. With one, the loop runs to the end, so the last of
    // several equal names wins.
    const Mesh::UVSet* found = uvSet ? nullptr : &mesh->mesh.uvSets.front();
    for (const Mesh::UVSet& set : mesh->mesh.uvSets)
        if (uvSet && set.name == uvSet->asChar())
            found = &set;
    if (!found)
        return MStatus::kNotFound;
    u.setLength(static_cast<unsigned int>(found->u.size()));
    v.setLength(static_cast<unsigned int>(found->v.size()));
    for (unsigned int i = 0; i < u.length(); ++i)
        u[i] = found->u[i];
    for (unsigned int i = 0; i < v.length(); ++i)
        v[i] = found->v[i];
    return MStatus::kSuccess;
}

int MFnMesh::numColorSets(MStatus* ReturnStatus) const
{
    return report(ReturnStatus, mesh != nullptr, mesh ? static_cast<int>(mesh->mesh.colorSets.size()) : 0);
}

MStatus MFnMesh::getColorSetNames(MStringArray& names) const
{
    if (!mesh)
        return MStatus::kInvalidParameter;
    names.clear();
    for (const Mesh::ColorSet& set : mesh->mesh.colorSets)
        names.append(set.name.c_str());
    return MStatus::kSuccess;
}

MStatus MFnMesh::createColorSetDataMesh(MString& colorSetName, bool, MColorRepresentation)
{
    {
        // A failure requested through the host state takes precedence over the argument checks
        // below. The lock covers only this read and is released before the mesh is touched.
        mayastandin::HostState& state = mayastandin::host();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (state.failColorSet)
            return *state.failColorSet;
    }
    if (!mesh || colorSetName.length() == 0)
        return MStatus::kInvalidParameter;
    // Asking for an existing name succeeds and leaves that set's colours and indices as they are.
    if (mesh->findColorSet(&colorSetName))
        return MStatus::kSuccess;
    Mesh::ColorSet set;
    set.name = colorSetName.asChar();
    // One entry per face-vertex, all unassigned. This size is what assignColors later requires of
    // its ids.
    set.faceVertexColorIndex.assign(mesh->mesh.polygonConnects.size(), -1);
    mesh->mesh.colorSets.push_back(std::move(set));
    return MStatus::kSuccess;
}

MStatus MFnMesh::getFaceVertexColorIndex(int faceIndex, int localVertex, int& colorIndex,
                                         const MString* colorSetName)
{
    // The order matters: localVertex is compared with the polygon's count only once faceIndex is
    // known to be in range.
    if (!mesh || faceIndex < 0 || faceIndex >= static_cast<int>(mesh->mesh.polygonCounts.size()) ||
        localVertex < 0 || localVertex >= mesh->mesh.polygonCounts[faceIndex])
        return MStatus::kInvalidParameter;
    const Mesh::ColorSet* set = mesh->findColorSet(colorSetName);
    if (!set)
        return MStatus::kNotFound;
    // With counts 4 and 3, local vertex 2 of polygon 1 is entry 4 + 2 = 6.
    const int index = set->faceVertexColorIndex[mesh->polygonOffsets[faceIndex] + localVertex];
    // An unassigned face-vertex has no index to give: the lookup fails and the
    // out-parameter is left alone, unless the test asked for the index as stored.
    if (index < 0 && !mayastandin::host().reportUnassignedColorIndices.load())
        return MStatus::kFailure;
    colorIndex = index;
    return MStatus::kSuccess;
}

MStatus MFnMesh::setColors(MColorArray& colors, const MString* colorSetName, MColorRepresentation)
{
    // A null mesh and an unknown set both end as kNotFound.
    Mesh::ColorSet* set = mesh ? mesh->findColorSet(colorSetName) : nullptr;
    if (!set)
        return MStatus::kNotFound;
    // Replaces the set's whole colour list; the face-vertex indices into it are not touched.
    set->colors.resize(colors.length());
    for (unsigned int i = 0; i < colors.length(); ++i)
        set->colors[i] = colors[i];
    return MStatus::kSuccess;
}

MStatus MFnMesh::assignColors(MIntArray& colorIds, const MString* colorSetName)
{
    Mesh::ColorSet* set = mesh ? mesh->findColorSet(colorSetName) : nullptr;
    if (!set)
        return MStatus::kNotFound;
    // Ids are given per face-vertex across the whole mesh, in polygon order; a list of another
    // length is refused and the old indices stay.
    if (colorIds.length() != set->faceVertexColorIndex.size())
        return MStatus::kInvalidParameter;
    for (unsigned int k = 0; k < colorIds.length(); ++k)
        set->faceVertexColorIndex[k] = colorIds[k];
    return MStatus::kSuccess;
}
