// The eigenvector and foam colour sets written with doFoam on, and the
// face-vertex map behind them.

#include <omp.h>

#include <maya/MFnMesh.h>

#include "OceanDeformation.h"
#include "PluginHost.h"

using namespace kelvanetest;
using mayastandin::Mesh;
using mayastandin::MessageKind;

/// Each test with the plug-in loaded and registered.
class MayaColorSets : public PluginTest
{
};

namespace
{
// These two names are the defaults of eigenVectorMap and eigenValueMap, so a node whose names are
// not set looks for exactly these sets.
const std::string vectorSet = "colorSetEigenVec";
const std::string valueSet = "colorSetEigenVal";
// The messages are compared as whole strings, so a change to the wording in the plug-in needs the
// same change here.
const std::string noColorSets = "[Kelvane] No Color-At-Vertex Maps found. Skipping EigenVectors/Values";
const std::string noVectorSet =
    "[Kelvane] Specified Color Set for Eigen Vectors not found on mesh. Skipping Eigen Vectors";
const std::string noValueSet = "[Kelvane] Specified Color Set for Eigen Values not found on mesh. Skipping Eigen Values";

// What a colour set must show after an evaluation; expectColors and expectedColor turn it into a
// colour for each face-vertex.
enum class Content
{
    untouched,
    eigenVectors,
    foam,
    invertedFoam,
};

// Builds the colour from one vertex's eight sampled channels. The eigenvectors sit in channels 4
// to 7 and are written with the second pair first, so 4, 5, 6, 7 holding a, b, c, d give (c, d, a,
// b). Foam is channel 3 as grey with alpha 1: a foam of 0.25 gives (0.25, 0.25, 0.25, 1), and
// inverted (0.75, 0.75, 0.75, 1). Inversion leaves alpha alone.
MColor expectedColor(Content content, const std::array<float, 8>& s)
{
    switch (content)
    {
    case Content::eigenVectors:
        return MColor(s[6], s[7], s[4], s[5]);
    case Content::foam:
        return MColor(s[3], s[3], s[3], 1.0f);
    case Content::invertedFoam:
        return MColor(1.0f - s[3], 1.0f - s[3], 1.0f - s[3], 1.0f);
    // An untouched set has no sampled colour; expectColors reads the input instead and does not
    // come here for it.
    case Content::untouched:
        break;
    }
    return MColor();
}

// Every face-vertex of the set shows the expected colour of its own vertex (or the input's, untouched).
void expectColors(const Mesh& input, const Mesh& output, const std::string& set, Content content,
                   const OceanSamples& samples)
{
    SCOPED_TRACE(set);
    if (content != Content::untouched)
    {
        // One colour per vertex: the face-vertex map points into them by vertex id.
        const Mesh::ColorSet* written = output.colorSet(set);
        // A failed ASSERT in a helper leaves the helper only, so the calling test goes on to its
        // next check.
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->colors.size(), output.points.size());
    }
    for (int k = 0; k < output.faceVertexCount(); ++k)
    {
        const std::optional<MColor> shown = output.faceVertexColor(set, k);
        // For untouched content the samples are not read, which is why callers may pass an empty
        // set of them. An untouched set needs a colour at each face-vertex of the input: without
        // one the expected value falls back to -1 in all four channels.
        const MColor expected = content == Content::untouched
                                    ? input.faceVertexColor(set, k).value_or(MColor(-1, -1, -1, -1))
                                    : expectedColor(content, samples.channels[output.polygonConnects[k]]);
        ASSERT_TRUE(shown) << "face-vertex " << k;
        EXPECT_EQ(*shown, expected) << "face-vertex " << k;
    }
}

// Shared by the node and by referenceSamples in these tests, since the two can agree only when
// both start from the same settings. Inverting the foam is no part of it and is set on the node by
// the test that needs it.
OceanSettings foamSettings()
{
    OceanSettings settings;
    settings.resolution = 1;
    settings.doFoam = true;
    settings.time = 0.5f;
    return settings;
}
} // namespace

TEST_F(MayaColorSets, FoamOffLeavesColorSetsAlone)
{
    OceanSettings settings = foamSettings();
    settings.doFoam = false;
    const Mesh input = gridMesh(4, 3, {vectorSet, valueSet});
    Node& node = makeNode();
    applySettings(node, settings);
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    // Drops whatever the set-up reported, so that the check at the end sees the evaluation's
    // messages alone.
    mayastandin::clearMessages();
    ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    const Mesh output = mayastandin::outputMesh(node, 0).value();
    expectColors(input, output, vectorSet, Content::untouched, {});
    expectColors(input, output, valueSet, Content::untouched, {});
    EXPECT_TRUE(mayastandin::messages().empty());
}

TEST_F(MayaColorSets, MeshWithoutColorSetsIsReportedOnEveryEvaluation)
{
    const Mesh input = gridMesh(4, 3);
    const OceanSamples samples = referenceSamples(foamSettings(), input.uvSets[0]);
    Node& node = makeNode();
    applySettings(node, foamSettings());
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    mayastandin::clearMessages();
    // Nothing is changed between the two passes, yet the count must go from 1 to 2: the report is
    // repeated and not held back after the first time.
    for (int evaluation = 1; evaluation <= 2; ++evaluation)
    {
        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        // The total equals the count of this one message, so no other message may come with it.
        EXPECT_EQ(mayastandin::messages().size(), static_cast<size_t>(evaluation));
        EXPECT_EQ(countMessages(MessageKind::info, noColorSets), evaluation);
    }
    const Mesh output = mayastandin::outputMesh(node, 0).value();
    EXPECT_TRUE(output.colorSets.empty());
    // Lack of colour sets must not stop the displacement: the height of vertex 5 still rises by
    // its channel 0.
    EXPECT_EQ(output.points[5][1], input.points[5][1] + samples.channels[5][0]);
}

TEST_F(MayaColorSets, ColorSetsHoldTheEigenvectorsAndTheFoam)
{
    // One combination of sets on the mesh and names on the node. The messages are compared in
    // order, the vector set's before the value set's, and expected lists the sets to look at with
    // what they must hold.
    struct Case
    {
        const char* name;
        std::vector<std::string> setsOnMesh;
        std::string vectorName;
        std::string valueName;
        bool invertFoam;
        std::vector<mayastandin::Message> messages;
        std::vector<std::pair<std::string, Content>> expected;
    };
    const Case cases[] = {
        {"both", {vectorSet, valueSet}, vectorSet, valueSet, false, {},
         {{vectorSet, Content::eigenVectors}, {valueSet, Content::foam}}},
        {"inverted foam", {valueSet, vectorSet}, vectorSet, valueSet, true, {},
         {{vectorSet, Content::eigenVectors}, {valueSet, Content::invertedFoam}}},
        {"foam set only", {valueSet, "other"}, vectorSet, valueSet, false, {{MessageKind::error, noVectorSet}},
         {{valueSet, Content::foam}, {"other", Content::untouched}}},
        {"vector set only", {vectorSet}, vectorSet, valueSet, false, {{MessageKind::error, noValueSet}},
         {{vectorSet, Content::eigenVectors}}},
        {"neither named set", {"other"}, vectorSet, valueSet, false,
         {{MessageKind::error, noVectorSet}, {MessageKind::error, noValueSet}}, {{"other", Content::untouched}}},
        // Written with the eigenvectors first, then with the foam.
        {"one set for both", {"shared"}, "shared", "shared", false, {}, {{"shared", Content::foam}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Mesh input = gridMesh(4, 3, c.setsOnMesh);
        // Sampled without regard to invertFoam, because the inversion is applied to the sampled
        // foam when the expected colour is made.
        const OceanSamples samples = referenceSamples(foamSettings(), input.uvSets[0]);
        // A node of its own for each case, so that no set or map found in one case can carry over
        // into the next.
        Node node;
        applySettings(node, foamSettings());
        mayastandin::setText(node, "eigenVectorMap", c.vectorName);
        mayastandin::setText(node, "eigenValueMap", c.valueName);
        mayastandin::setNumber(node, "invertFoam", c.invertFoam ? 1.0 : 0.0);
        ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
        mayastandin::clearMessages();

        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        EXPECT_EQ(mayastandin::messages(), c.messages);
        const Mesh output = mayastandin::outputMesh(node, 0).value();
        for (const auto& [set, content] : c.expected)
            expectColors(input, output, set, content, samples);
        // In each case, also where a set is missing, vertex 7 must move along x by its channel 1.
        EXPECT_EQ(output.points[7][0], input.points[7][0] + samples.channels[7][1]);
    }
}

TEST_F(MayaColorSets, ASetFoundEarlierIsLookedForAgainOnEachEvaluation)
{
    // One node: first a mesh with both sets, then a mesh or names where a set is missing,
    // or a larger mesh with no sets at all.
    struct Case
    {
        const char* name;
        std::vector<std::string> setsOnMesh;
        std::string vectorName;
        std::string valueName;
        std::vector<mayastandin::Message> messages;
        // Only the last case gives its own value. With 4 columns and 3 rows of points the mesh has
        // 12 vertices and 24 face-vertices; with 6 columns it has 18 and 40, so anything still
        // sized for the first mesh would be too short.
        int secondColumns = 4;
    };
    const Case cases[] = {
        {"other mesh", {"other"}, vectorSet, valueSet,
         {{MessageKind::error, noVectorSet}, {MessageKind::error, noValueSet}}},
        {"renamed vector set", {vectorSet, valueSet}, "missingVec", valueSet, {{MessageKind::error, noVectorSet}}},
        {"renamed value set", {vectorSet, valueSet}, vectorSet, "missingVal", {{MessageKind::error, noValueSet}}},
        {"larger mesh without colour sets", {}, vectorSet, valueSet, {{MessageKind::info, noColorSets}}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Mesh first = gridMesh(4, 3, {vectorSet, valueSet});
        const Mesh second = gridMesh(c.secondColumns, 3, c.setsOnMesh);
        const OceanSamples samples = referenceSamples(foamSettings(), second.uvSets[0]);
        Node node;
        applySettings(node, foamSettings());
        ASSERT_EQ(mayastandin::setInputMesh(node, 0, first), MStatus::kSuccess);
        // This first evaluation finds both sets and leaves its state in the node, which the second
        // one must not rely on.
        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);

        ASSERT_EQ(mayastandin::setInputMesh(node, 0, second), MStatus::kSuccess);
        mayastandin::setText(node, "eigenVectorMap", c.vectorName);
        mayastandin::setText(node, "eigenValueMap", c.valueName);
        mayastandin::clearMessages();
        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        EXPECT_EQ(mayastandin::messages(), c.messages);

        // A missing set is neither made nor written; a set no longer named keeps the input's colours.
        const Mesh output = mayastandin::outputMesh(node, 0).value();
        // The same number of sets as on the input shows that a missing set was not created.
        EXPECT_EQ(output.colorSets.size(), second.colorSets.size());
        for (const Mesh::ColorSet& set : second.colorSets)
        {
            // Decided by the names now on the node. In "renamed vector set" the mesh still has
            // colorSetEigenVec but the node asks for missingVec, so that set counts as untouched
            // while the foam set is still written. For the mesh without sets the loop body does
            // not run, and the messages and the set count carry the case.
            const Content content = set.name == c.vectorName  ? Content::eigenVectors
                                    : set.name == c.valueName ? Content::foam
                                                              : Content::untouched;
            expectColors(second, output, set.name, content, samples);
        }
    }
}

TEST_F(MayaColorSets, WithoutDisplacementTheSetsGetTheLastColorsAgain)
{
    const Mesh input = gridMesh(4, 3, {vectorSet, valueSet});
    const OceanSamples samples = referenceSamples(foamSettings(), input.uvSets[0]);
    Node& node = makeNode();
    applySettings(node, foamSettings());
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    mayastandin::clearMessages();
    ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);

    // No displacement, another time: the colours are not sampled again, yet still written.
    mayastandin::setNumber(node, "waveChop", 0.0);
    mayastandin::setTime(node, "time", 4.0);
    ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    const Mesh output = mayastandin::outputMesh(node, 0).value();
    // The samples are those for time 0.5, from the first evaluation. Colours sampled anew at time
    // 4 would differ from them and fail here.
    expectColors(input, output, vectorSet, Content::eigenVectors, samples);
    expectColors(input, output, valueSet, Content::foam, samples);
    EXPECT_TRUE(mayastandin::messages().empty());
}

TEST_F(MayaColorSets, ChangedFaceVertexCountGetsAMapOfTheNewCount)
{
    // Two triangles, then two quads on other corners: same polygon count, more face-vertices.
    Mesh triangles = gridMesh(3, 2);
    // A 3 by 2 grid has six vertices, 0 to 2 in one row and 3 to 5 in the next. The two triangles
    // use six face-vertices, the two quads below eight.
    triangles.polygonCounts = {3, 3};
    triangles.polygonConnects = {0, 1, 4, 2, 5, 4};
    // A copy, so points and UVs are the same and one set of reference samples serves both meshes.
    Mesh quads = triangles;
    quads.polygonCounts = {4, 4};
    // The corners differ from the start: face-vertex 0 is vertex 0 in the triangles but vertex 3
    // in the quads. A map kept because the polygon count is still 2 would be two entries short and
    // wrong in its first entry.
    quads.polygonConnects = {3, 4, 1, 0, 5, 2, 1, 4};
    for (Mesh* mesh : {&triangles, &quads})
    {
        Mesh::ColorSet set{valueSet, {}, {}};
        for (int k = 0; k < mesh->faceVertexCount(); ++k)
        {
            set.colors.push_back(MColor());
            // Each face-vertex gets a colour index of its own, equal to its position, so no two
            // share an entry in the map.
            set.faceVertexColorIndex.push_back(k);
        }
        mesh->colorSets = {set};
    }
    const OceanSamples samples = referenceSamples(foamSettings(), triangles.uvSets[0]);

    Node& node = makeNode();
    applySettings(node, foamSettings());
    // The same node takes both meshes in turn, so the second evaluation starts with the map made
    // for the first.
    for (const Mesh* mesh : {&triangles, &quads})
    {
        ASSERT_EQ(mayastandin::setInputMesh(node, 0, *mesh), MStatus::kSuccess);
        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        expectColors(*mesh, mayastandin::outputMesh(node, 0).value(), valueSet, Content::foam, samples);
    }
}

TEST_F(MayaColorSets, RefusedColorSetCreationIsShownAndTheSetsAreStillWritten)
{
    const Mesh input = gridMesh(3, 3, {vectorSet, valueSet});
    const OceanSamples samples = referenceSamples(foamSettings(), input.uvSets[0]);
    Node& node = makeNode();
    applySettings(node, foamSettings());
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    mayastandin::clearMessages();

    const MStatus refused = mayastandin::statusWithText(MStatus::kFailure, "colour set creation refused");
    mayastandin::failColorSetCreation(refused);
    // The status is kept and checked only after the failure is switched off again; an ASSERT here
    // could leave the test with creation still refused for the tests that follow.
    const MStatus status = mayastandin::evaluate(node, "outputGeometry", 0);
    mayastandin::failColorSetCreation(std::nullopt);
    EXPECT_EQ(status, MStatus::kSuccess);
    // One message for each of the two sets, with the host's own text, and at the level of
    // information since the evaluation still succeeds.
    EXPECT_EQ(mayastandin::messages(), (std::vector<mayastandin::Message>{
                                           {MessageKind::info, "colour set creation refused"},
                                           {MessageKind::info, "colour set creation refused"}}));
    const Mesh output = mayastandin::outputMesh(node, 0).value();
    expectColors(input, output, vectorSet, Content::eigenVectors, samples);
    expectColors(input, output, valueSet, Content::foam, samples);
}

TEST_F(MayaColorSets, FaceVerticesWithoutAUsableColorIndexAreSkipped)
{
    Mesh input = gridMesh(3, 3, {valueSet});
    std::vector<int>& indices = input.colorSets[0].faceVertexColorIndex;
    const int count = input.faceVertexCount();
    // The 3 by 3 grid has 4 quads and so 16 face-vertices, which makes this index 56, while the
    // last entry of the map is 15.
    indices[2] = count + 40; // beyond the map
    indices[5] = -1;         // no colour assigned
    const OceanSamples samples = referenceSamples(foamSettings(), input.uvSets[0]);

    Node& node = makeNode();
    applySettings(node, foamSettings());
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    const Mesh output = mayastandin::outputMesh(node, 0).value();
    for (int k = 0; k < count; ++k)
    {
        // The two altered face-vertices have no colour to expect. The others must still show the
        // foam of their own vertex, so skipping two must not shift or stop the rest.
        if (k == 2 || k == 5)
            continue;
        EXPECT_EQ(output.faceVertexColor(valueSet, k),
                  expectedColor(Content::foam, samples.channels[output.polygonConnects[k]]))
            << k;
    }
}

TEST_F(MayaColorSets, FaceVertexMapKeepsTheLaterOfSharedIndicesWhateverTheThreads)
{
    // 9 x 9 quads; every colour index is shared by the face-vertex at k and the one at k + 160,
    // except the last few, which point past the map or have none.
    Mesh mesh = gridMesh(10, 10, {"current"});
    std::vector<int>& indices = mesh.colorSets[0].faceVertexColorIndex;
    const int count = mesh.faceVertexCount();
    // With 81 quads there are 324 face-vertices, so indices 0 to 159 are each used at least twice.
    // Index 2 is used at 2 and 162; index 0 at 0, 160 and 320.
    for (int k = 0; k < count; ++k)
        indices[k] = k % 160;
    // The first index past the end, so a bound that is off by one would let it through.
    indices[count - 1] = count;
    indices[count - 2] = -7;

    // The filler -3 is no vertex id and also differs from the usual -1, so an entry that was
    // wrongly written can be told from one that was never touched. Entries from 160 on must keep
    // it.
    std::vector<int> expected(static_cast<size_t>(count), -3);
    // A plain loop in order, in which a later face-vertex overwrites an earlier one: entry 2 ends
    // with the vertex at 162, entry 0 with the one at 320. The last two face-vertices are left
    // out, as their indices are unusable.
    for (int k = 0; k < count - 2; ++k)
        expected[static_cast<size_t>(indices[k])] = mesh.polygonConnects[k];

    MFnMesh function(mayastandin::createMeshData(mesh));
    const int saved = omp_get_max_threads();
    // A host may fail the lookup of an unassigned face-vertex or give its index below 0; both are skipped.
    for (const bool reportUnassigned : {false, true})
    {
        SCOPED_TRACE(reportUnassigned ? "unassigned index reported" : "unassigned lookup fails");
        mayastandin::reportUnassignedColorIndices(reportUnassigned);
        // Split among threads, k and k + 160 may be handled at the same time, yet the map must
        // come out as the loop above made it.
        for (const int threads : {1, 3, 8})
        {
            SCOPED_TRACE(threads);
            omp_set_num_threads(threads);
            MIntArray map(static_cast<unsigned int>(count), -3);
            FaceVertexScratch scratch;
            // Neither the map nor the scratch is reset between the passes, so the second one shows
            // that leftovers from an earlier call do not change the result.
            for (int pass = 0; pass < 2; ++pass)
            {
                fillFaceVertexMap(function, function.numPolygons(), map, scratch);
                for (int c = 0; c < count; ++c)
                    ASSERT_EQ(map[static_cast<unsigned int>(c)], expected[static_cast<size_t>(c)]) << c;
            }
        }
    }
    mayastandin::reportUnassignedColorIndices(false);
    omp_set_num_threads(saved);
}
