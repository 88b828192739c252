// A flat grid mesh for the Maya stand-in host, shared by the plug-in's tests and benchmarks.

#pragma once

#include <string>
#include <vector>

#include <maya/MColor.h>
#include <mayastandin/Host.h>

namespace kelvanetest
{
/// How a grid's UVs lie on the ocean patch.
enum class GridUVs
{
    skewed,     ///< an irregular part of the patch, so no UV falls on a grid point
    unitSquare  ///< the patch once, corner to corner
};

/// Flat grid of columns x rows vertices with quads, UV set "map1" (one UV per vertex, numbered as the
/// vertices) and, per name given, a colour set with one colour index per face-vertex.
inline mayastandin::Mesh gridMesh(int columns, int rows, const std::vector<std::string>& colorSets = {},
                                  GridUVs layout = GridUVs::skewed)
{
    mayastandin::Mesh mesh;
    mayastandin::Mesh::UVSet uvs{"map1", {}, {}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            if (layout == GridUVs::skewed)
            {
                mesh.points.push_back({c * 1.5, 0.25 * r, r * 2.0});
                uvs.u.push_back(0.37f * c / columns + 0.013f * r);
                uvs.v.push_back(0.91f * r / rows - 0.021f * c);
            }
            else
            {
                mesh.points.push_back({double(c), 0.0, double(r)});
                uvs.u.push_back(float(c) / float(columns - 1));
                uvs.v.push_back(float(r) / float(rows - 1));
            }
        }
    mesh.uvSets.push_back(std::move(uvs));
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c)
        {
            const int corner = r * columns + c;
            mesh.polygonCounts.push_back(4);
            for (int vertex : {corner, corner + 1, corner + columns + 1, corner + columns})
                mesh.polygonConnects.push_back(vertex);
        }
    for (const std::string& name : colorSets)
    {
        mayastandin::Mesh::ColorSet set{name, {}, {}};
        for (int k = 0; k < mesh.faceVertexCount(); ++k)
        {
            set.colors.push_back(MColor(0.5f, 0.25f, 0.125f, 0.75f));
            set.faceVertexColorIndex.push_back(k);
        }
        mesh.colorSets.push_back(std::move(set));
    }
    return mesh;
}
} // namespace kelvanetest
