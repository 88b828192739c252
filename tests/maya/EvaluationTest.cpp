// Evaluation of the node's output geometry: every path of compute, the
// displacement against the engine's own samples, and several nodes at once.

#include <map>

#include <maya/MColor.h>
#include <maya/MMatrix.h>

#include "PluginHost.h"

using namespace kelvanetest;
using mayastandin::Mesh;
using mayastandin::MessageKind;

/// Each test with the plug-in loaded and registered.
class MayaEvaluation : public PluginTest
{
};

namespace
{
// Fills the matrix row by row and reads sixteen values without checking how many were given, so a
// shorter list must not be passed.
MMatrix matrixOf(std::initializer_list<double> values)
{
    MMatrix matrix;
    auto it = values.begin();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix[row][column] = *it++;
    return matrix;
}

// Where vertex i should end up: the input point plus the sampled offset under
// one of the transforms the tests use (identity, translation, uniform scale).
struct Transform
{
    const char* name;
    double scale;
    std::array<double, 3> translation;

    // Maya multiplies a point as a row vector from the left, so the translation belongs in the
    // fourth row and not in the fourth column.
    MMatrix matrix() const
    {
        return matrixOf({scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, translation[0], translation[1],
                         translation[2], 1});
    }
};

// Compares every vertex exactly with input point plus offset. The sampled offset itself is
// transformed as a point, so the translation is added too: with translation (1.5, -2, 3.25) and a
// sample of x 0.25, height 0.5, z -0.25, the vertex moves by (1.75, -1.5, 3). Vertices from
// displacedVertices on must not move at all.
void expectDisplaced(const Mesh& input, const Mesh& output, const OceanSamples& samples, const Transform& transform,
                     size_t displacedVertices)
{
    ASSERT_EQ(output.points.size(), input.points.size());
    for (size_t i = 0; i < input.points.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::array<double, 3> offset = {0.0, 0.0, 0.0};
        // Beyond this count the offset stays zero, without even the translation, and the samples
        // are not read, as there may be none for those vertices.
        if (i < displacedVertices)
        {
            const std::array<float, 8>& s = samples.channels[i];
            // Channel 0 is the height, 1 and 2 are the sideways shifts. When the samples are not
            // displaced the sideways shifts count as 0, but the height still applies.
            const double x = samples.displaced ? s[1] : 0.0f;
            const double z = samples.displaced ? s[2] : 0.0f;
            offset = {x * transform.scale + transform.translation[0], s[0] * transform.scale + transform.translation[1],
                      z * transform.scale + transform.translation[2]};
        }
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(output.points[i][axis], input.points[i][axis] + offset[axis]) << "axis " << axis;
    }
}

const Transform identity{"identity", 1.0, {0.0, 0.0, 0.0}};
} // namespace

TEST_F(MayaEvaluation, OtherPlugsAreMarkedCleanAndLeftUncomputed)
{
    Node& node = makeNode();
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, gridMesh(3, 3)), MStatus::kSuccess);
    mayastandin::clearMessages();
    for (const char* attribute : {"Resolution", "time", "uvMap", "InputTransform", "input"})
    {
        SCOPED_TRACE(attribute);
        EXPECT_FALSE(mayastandin::isClean(node, attribute));
        // Compute answers kUnknownParameter for a plug it does not handle, and the plug must
        // nevertheless be clean afterwards.
        EXPECT_EQ(mayastandin::evaluate(node, attribute), MStatus::kUnknownParameter);
        EXPECT_TRUE(mayastandin::isClean(node, attribute));
    }
    // Asking for the other plugs must not produce the geometry as a side effect, so the output is
    // still absent and still dirty.
    EXPECT_FALSE(mayastandin::outputMesh(node, 0));
    EXPECT_FALSE(mayastandin::isClean(node, "outputGeometry", 0));
    EXPECT_TRUE(mayastandin::messages().empty());
}

TEST_F(MayaEvaluation, MissingUVSetFailsWithNotFoundAndLeavesTheInput)
{
    const std::string longName(700, 'q');
    // The grid's own UV set is called map1, so "map" shows that the whole name must match and not
    // just its beginning. The name of 700 characters must come back uncut in the message.
    for (const std::string& name : {std::string("uvSetThatIsNotThere"), longName, std::string("map")})
    {
        // Keeps the trace short for the long name; substr stops at the end of the string, so the
        // name of three letters is fine.
        SCOPED_TRACE(name.substr(0, 20));
        Node& node = makeNode();
        const Mesh input = gridMesh(3, 2);
        ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
        mayastandin::setText(node, "uvMap", name);
        mayastandin::clearMessages();

        EXPECT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kNotFound);
        EXPECT_EQ(mayastandin::messages(), (std::vector<mayastandin::Message>{
                                               {MessageKind::error, "[Kelvane] uvset '" + name + "' not found on mesh"}}));
        // A failed evaluation must not count as done: the output stays dirty so that the host asks
        // again.
        EXPECT_FALSE(mayastandin::isClean(node, "outputGeometry", 0));
        const std::optional<Mesh> output = mayastandin::outputMesh(node, 0);
        // The output must exist even after the failure and hold the input's points.
        ASSERT_TRUE(output);
        EXPECT_EQ(output->points, input.points);
    }
}

TEST_F(MayaEvaluation, DisplacementIsTheEngineSampleUnderTheInputTransform)
{
    const Transform transforms[] = {
        identity,
        {"translation", 1.0, {1.5, -2.0, 3.25}},
        {"uniform scale", 2.5, {0.0, 0.0, 0.0}},
    };
    // The second value switches the sideways displacement off. The third is above zero but so
    // small that it must be treated in the same way.
    for (const float chop : {2.0f, 0.0f, 0.000001f})
    {
        OceanSettings settings;
        settings.resolution = 1;
        settings.waveChop = chop;
        settings.time = 1.25f;
        const Mesh input = gridMesh(5, 4);
        const OceanSamples samples = referenceSamples(settings, input.uvSets[0]);
        // Makes sure the reference covers both paths: only the chop of 2 gives displaced samples,
        // and expectDisplaced picks its x and z by this flag.
        EXPECT_EQ(samples.displaced, chop == 2.0f);

        for (const Transform& transform : transforms)
        {
            SCOPED_TRACE(std::string(transform.name) + " chop " + std::to_string(chop));
            Node node;
            applySettings(node, settings);
            mayastandin::setMatrix(node, "InputTransform", transform.matrix());
            ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);

            EXPECT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
            EXPECT_TRUE(mayastandin::isClean(node, "outputGeometry", 0));
            const std::optional<Mesh> output = mayastandin::outputMesh(node, 0);
            ASSERT_TRUE(output);
            // Also with chop 0 the check is not empty, since the height, and the translation where
            // there is one, must still arrive.
            expectDisplaced(input, *output, samples, transform, input.points.size());
        }
    }
}

TEST_F(MayaEvaluation, EveryAttributeReachesItsOwnEngineInput)
{
    // Values unlike each other and unlike the defaults, so that two inputs swapped would show.
    OceanSettings settings;
    settings.resolution = 1;
    settings.seed = 5;
    settings.oceanSize = 80.0f;
    settings.oceanDepth = 35.0f;
    settings.surfaceTension = 0.3f;
    settings.waveSize = 6.5f;
    settings.waveSmooth = 3.0f;
    settings.waveDirection = 30.0f;
    settings.waveAlign = 2;
    settings.waveReflection = 0.4f;
    settings.waveSpeed = 1.5f;
    settings.waveHeight = 3.0f;
    settings.waveChop = 1.5f;
    settings.time = 0.8f;
    settings.repeatTime = 200.0f;
    settings.doFoam = true;
    const Mesh input = gridMesh(6, 5);
    // The reference gets the settings directly, the node gets them through its attributes. An
    // attribute wired to the wrong input, such as wave size taken for wave speed, gives the engine
    // other numbers and so other offsets.
    const OceanSamples samples = referenceSamples(settings, input.uvSets[0]);

    Node& node = makeNode();
    applySettings(node, settings);
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    expectDisplaced(input, mayastandin::outputMesh(node, 0).value(), samples, identity, input.points.size());
}

TEST_F(MayaEvaluation, EvaluationTimeIsTheTimeInSecondsPlusTheOffset)
{
    struct Case
    {
        std::optional<double> time; // none: left unconnected
        float offset;
        float expected;
    };
    // The last case is one where adding in double precision, then narrowing, gives another float.
    const Case cases[] = {{2.0, 0.5f, 2.5f}, {std::nullopt, 3.25f, 3.25f}, {0.1251, 0.3f, 0.1251f + 0.3f}};
    const Mesh input = gridMesh(4, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        OceanSettings settings;
        settings.time = c.expected;
        const OceanSamples samples = referenceSamples(settings, input.uvSets[0]);
        // Guards the third case itself: it is of use only if the two ways of adding really give
        // different floats and different samples.
        if (c.time == 0.1251)
        {
            OceanSettings inDouble = settings;
            // The sum taken in double and rounded once. The expected value rounds 0.1251 to float
            // first and then adds in float, which is what the node must do.
            inDouble.time = static_cast<float>(*c.time + c.offset);
            ASSERT_NE(inDouble.time, settings.time);
            ASSERT_NE(referenceSamples(inDouble, input.uvSets[0]).channels, samples.channels);
        }

        Node node;
        applySettings(node, settings, false);
        // Where the case has no time, the attribute keeps its default of 0, so an offset of 3.25
        // alone must give 3.25.
        if (c.time)
            mayastandin::setTime(node, "time", *c.time);
        // The offset comes from the case as a float, and the reference samples know only the
        // finished sum, so the addition is left wholly to the node.
        mayastandin::setNumber(node, "timeOffset", c.offset);
        ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
        ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        expectDisplaced(input, mayastandin::outputMesh(node, 0).value(), samples, identity, input.points.size());
    }
}

TEST_F(MayaEvaluation, DisplacementFollowsTheUVSetNamedByUvMap)
{
    // The named set is neither the first (the current one) nor the last, and its UVs differ from both.
    Mesh input = gridMesh(5, 4);
    for (const auto& [name, shift] : {std::pair<const char*, float>{"ocean", 0.29f}, {"spare", 0.53f}})
    {
        // Copied from the first set each time, so the shifts do not add up: "ocean" has u + 0.29
        // and v - 0.145, "spare" has u + 0.53 and v - 0.265.
        Mesh::UVSet set = input.uvSets[0];
        set.name = name;
        for (size_t i = 0; i < set.u.size(); ++i)
        {
            set.u[i] += shift;
            set.v[i] -= 0.5f * shift;
        }
        input.uvSets.push_back(set);
    }
    const OceanSamples samples = referenceSamples(OceanSettings{}, input.uvSets[1]);
    // Without this the test could pass with the wrong set, should two sets happen to give the same
    // samples.
    for (const size_t other : {0u, 2u})
        ASSERT_NE(referenceSamples(OceanSettings{}, input.uvSets[other]).channels, samples.channels) << other;

    Node& node = makeNode();
    applySettings(node, OceanSettings{});
    mayastandin::setText(node, "uvMap", "ocean");
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    expectDisplaced(input, mayastandin::outputMesh(node, 0).value(), samples, identity, input.points.size());
}

TEST_F(MayaEvaluation, EachEvaluationStartsFromTheInput)
{
    const Mesh input = gridMesh(4, 4);
    const OceanSamples samples = referenceSamples(OceanSettings{}, input.uvSets[0]);
    Node& node = makeNode();
    applySettings(node, OceanSettings{});
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    // Elements 0 and 3 leave a gap, so the element must be found by its logical index and not by
    // its position among the connected ones.
    ASSERT_EQ(mayastandin::setInputMesh(node, 3, input), MStatus::kSuccess);
    // In the second round a node that started from its own last output would add the offset twice;
    // starting from the input gives the same points again.
    for (int round = 0; round < 2; ++round)
        for (unsigned int element : {0u, 3u})
        {
            ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", element), MStatus::kSuccess);
            expectDisplaced(input, mayastandin::outputMesh(node, element).value(), samples, identity, input.points.size());
        }
}

TEST_F(MayaEvaluation, EachGeometryIsDisplacedFromItsOwnInputAlone)
{
    // Two meshes unlike in size, UVs and colours, on elements 0 and 3, both with the two colour sets.
    const std::string vectorSet = "colorSetEigenVec";
    const std::string valueSet = "colorSetEigenVal";
    OceanSettings settings;
    settings.resolution = 1;
    settings.doFoam = true;
    settings.time = 0.5f;
    // The second mesh is larger, lists its colour sets in the other order and has another UV
    // layout, so data taken from the wrong element shows in the points or in the colours.
    const std::map<unsigned int, Mesh> inputs = {
        {0u, gridMesh(4, 3, {vectorSet, valueSet})},
        {3u, gridMesh(6, 5, {valueSet, vectorSet}, GridUVs::unitSquare)},
    };
    std::map<unsigned int, OceanSamples> samples;
    for (const auto& [element, input] : inputs)
        samples[element] = referenceSamples(settings, input.uvSets[0]);

    // Checks points and both colour sets of one element against the samples made from its own
    // input.
    const auto expectOwnDisplacement = [&](unsigned int element, const Mesh& output) {
        SCOPED_TRACE(element);
        const Mesh& input = inputs.at(element);
        const OceanSamples& s = samples.at(element);
        expectDisplaced(input, output, s, identity, input.points.size());
        // The loop below uses the input's connections for the output's face-vertices, which is
        // valid only while the two counts agree.
        ASSERT_EQ(output.faceVertexCount(), input.faceVertexCount());
        for (int k = 0; k < output.faceVertexCount(); ++k)
        {
            const std::array<float, 8>& c = s.channels[static_cast<size_t>(input.polygonConnects[k])];
            // The accessor gives an optional, so a face-vertex without a colour fails here as well
            // as one with the wrong colour.
            EXPECT_EQ(output.faceVertexColor(vectorSet, k), MColor(c[6], c[7], c[4], c[5])) << "face-vertex " << k;
            EXPECT_EQ(output.faceVertexColor(valueSet, k), MColor(c[3], c[3], c[3], 1.0f)) << "face-vertex " << k;
        }
    };
    // What another element's evaluation must not change.
    const auto snapshot = [](const std::optional<Mesh>& mesh) {
        std::vector<std::vector<std::optional<MColor>>> colors;
        if (mesh)
            for (const Mesh::ColorSet& set : mesh->colorSets)
            {
                colors.emplace_back();
                for (int k = 0; k < mesh->faceVertexCount(); ++k)
                    colors.back().push_back(mesh->faceVertexColor(set.name, k));
            }
        return std::make_pair(mesh ? std::optional(mesh->points) : std::nullopt, colors);
    };

    // Both orders are run, because state left by the larger mesh may harm the smaller one in
    // another way than the reverse.
    for (const std::array<unsigned int, 2> order : {std::array<unsigned int, 2>{0u, 3u}, {3u, 0u}})
    {
        SCOPED_TRACE("first element " + std::to_string(order[0]));
        Node node;
        applySettings(node, settings);
        for (const auto& [element, input] : inputs)
            ASSERT_EQ(mayastandin::setInputMesh(node, element, input), MStatus::kSuccess);
        // In the second round each element is evaluated again after the other one has used the
        // node, so state kept for one geometry must not be taken for the other's.
        for (int round = 0; round < 2; ++round)
            for (size_t k = 0; k < order.size(); ++k)
            {
                SCOPED_TRACE("round " + std::to_string(round));
                const unsigned int element = order[k];
                // With two elements, 1 - k is the one not being evaluated.
                const unsigned int other = order[1 - k];
                // Before the very first evaluation the other element has no output, and the
                // comparison then requires that it still has none afterwards.
                const auto otherBefore = snapshot(mayastandin::outputMesh(node, other));
                ASSERT_EQ(mayastandin::evaluate(node, "outputGeometry", element), MStatus::kSuccess);
                expectOwnDisplacement(element, mayastandin::outputMesh(node, element).value());
                EXPECT_EQ(snapshot(mayastandin::outputMesh(node, other)), otherBefore) << "element " << other;
            }
    }
}

TEST_F(MayaEvaluation, MeshWithoutVerticesIsStoredUnchanged)
{
    Node& node = makeNode();
    applySettings(node, OceanSettings{});
    Mesh empty;
    // The set has the default name but no UVs. Without it the evaluation would end in kNotFound,
    // before the case of no vertices is reached.
    empty.uvSets.push_back({"map1", {}, {}});
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, empty), MStatus::kSuccess);
    mayastandin::clearMessages();
    EXPECT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    const std::optional<Mesh> output = mayastandin::outputMesh(node, 0);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->points.empty());
    // Zero UVs are not fewer than zero vertices, so the warning about a short UV set must not
    // appear.
    EXPECT_TRUE(mayastandin::messages().empty());
}

TEST_F(MayaEvaluation, EachVertexTakesItsOwnUVWhateverTheUVCount)
{
    // A short UV set leaves the vertices beyond it where they are, and says so; seams give a
    // mesh more UVs than vertices, and the extra ones are left unused without a word.
    Mesh shortSet = gridMesh(3, 3);
    // Nine vertices but five UVs: vertices 0 to 4 are displaced, 5 to 8 stay at their input
    // positions.
    shortSet.uvSets[0].u.resize(5);
    shortSet.uvSets[0].v.resize(5);
    Mesh longSet = gridMesh(3, 3);
    // Four more UVs make thirteen for nine vertices. They are added at the end, so vertex i still
    // goes with UV i.
    for (const float extra : {0.9f, 0.05f, 0.6f, 0.35f})
    {
        longSet.uvSets[0].u.push_back(extra);
        longSet.uvSets[0].v.push_back(1.0f - extra);
    }
    struct Case
    {
        const char* what;
        Mesh input;
        // How many vertices from the start must move; expectDisplaced requires all later ones to
        // be unchanged.
        size_t displaced;
        std::vector<mayastandin::Message> messages;
    };
    const std::vector<Case> cases = {
        {"short UV set", shortSet, 5,
         {{MessageKind::error, "[Kelvane] uvset 'map1' has fewer UVs than the mesh has vertices"}}},
        {"UVs beyond the vertex count", longSet, longSet.points.size(), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const OceanSamples samples = referenceSamples(OceanSettings{}, c.input.uvSets[0]);
        Node& node = makeNode();
        applySettings(node, OceanSettings{});
        ASSERT_EQ(mayastandin::setInputMesh(node, 0, c.input), MStatus::kSuccess);
        mayastandin::clearMessages();
        // Success in both cases: a short UV set is reported as an error message but does not fail
        // the evaluation.
        EXPECT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
        expectDisplaced(c.input, mayastandin::outputMesh(node, 0).value(), samples, identity, c.displaced);
        EXPECT_EQ(mayastandin::messages(), c.messages);
    }
}

TEST_F(MayaEvaluation, SeveralNodesEachKeepAWorkingEngine)
{
    // The two nodes differ in resolution, seed, time and foam, so one that used the other's engine
    // or settings would give visibly other points.
    OceanSettings small;
    small.resolution = 0;
    OceanSettings other;
    other.resolution = 1;
    other.seed = 7;
    other.time = 0.75f;
    other.doFoam = true;
    const Mesh input = gridMesh(4, 3);
    const OceanSamples expected[] = {referenceSamples(small, input.uvSets[0]), referenceSamples(other, input.uvSets[0])};

    // Which node goes first, whichever was made first.
    for (const int firstDeleted : {0, 1})
    {
        SCOPED_TRACE(firstDeleted);
        // Held by pointer so that either node can be deleted at a chosen moment and not just in
        // reverse order of creation.
        std::unique_ptr<Node> made[2] = {std::make_unique<Node>(), std::make_unique<Node>()};
        applySettings(*made[0], small);
        applySettings(*made[1], other);
        for (const auto& node : made)
            ASSERT_EQ(mayastandin::setInputMesh(*node, 0, input), MStatus::kSuccess);
        for (int n = 0; n < 2; ++n)
        {
            ASSERT_EQ(mayastandin::evaluate(*made[n], "outputGeometry", 0), MStatus::kSuccess);
            expectDisplaced(input, mayastandin::outputMesh(*made[n], 0).value(), expected[n], identity, input.points.size());
        }

        made[firstDeleted].reset();
        const int survivor = 1 - firstDeleted;
        // The survivor must still evaluate correctly, so whatever the engines have in common must
        // outlast the deleted node.
        ASSERT_EQ(mayastandin::evaluate(*made[survivor], "outputGeometry", 0), MStatus::kSuccess);
        expectDisplaced(input, mayastandin::outputMesh(*made[survivor], 0).value(), expected[survivor], identity,
                        input.points.size());

        // A node made after a deletion starts its own engine beside the survivor.
        Node late;
        applySettings(late, small);
        ASSERT_EQ(mayastandin::setInputMesh(late, 0, input), MStatus::kSuccess);
        ASSERT_EQ(mayastandin::evaluate(late, "outputGeometry", 0), MStatus::kSuccess);
        expectDisplaced(input, mayastandin::outputMesh(late, 0).value(), expected[0], identity, input.points.size());
        // Once more after the late node has started its engine, as that start could disturb the
        // survivor where the deletion did not.
        ASSERT_EQ(mayastandin::evaluate(*made[survivor], "outputGeometry", 0), MStatus::kSuccess);
        expectDisplaced(input, mayastandin::outputMesh(*made[survivor], 0).value(), expected[survivor], identity,
                        input.points.size());
    }
}

TEST_F(MayaEvaluation, OceanWithoutAGridFailsAndLeavesTheInput)
{
    // 2^16 points a side is more than the engine will hold; connections bypass the attribute's limits.
    const Mesh input = gridMesh(3, 3, {"colorSetEigenVal"});
    Node& node = makeNode();
    // Twice the attribute's maximum of 6, so the node has to cope with a value that the
    // attribute's own limits would not admit.
    mayastandin::setNumber(node, "Resolution", 12);
    // Foam is on and the mesh has the default value set, so the colour check below would show it
    // if colours were written in spite of the failure.
    mayastandin::setNumber(node, "doFoam", 1);
    ASSERT_EQ(mayastandin::setInputMesh(node, 0, input), MStatus::kSuccess);
    mayastandin::clearMessages();

    EXPECT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kFailure);
    // The whole list is compared: the failure is reported once, and nothing about missing colour
    // sets follows it.
    EXPECT_EQ(mayastandin::messages(),
              (std::vector<mayastandin::Message>{
                  {MessageKind::error, "[Kelvane] could not allocate the ocean for resolution 12"}}));
    const Mesh output = mayastandin::outputMesh(node, 0).value();
    EXPECT_EQ(output.points, input.points);
    EXPECT_EQ(output.colorSets[0].colors, input.colorSets[0].colors);
    // Still dirty, so that the host evaluates again and does not take the undisplaced copy for a
    // result.
    EXPECT_FALSE(mayastandin::isClean(node, "outputGeometry", 0));

    // The same node recovers once the resolution is one the engine can hold.
    mayastandin::setNumber(node, "Resolution", 0);
    EXPECT_EQ(mayastandin::evaluate(node, "outputGeometry", 0), MStatus::kSuccess);
    // Success alone could also come from an untouched copy, so the points must differ from the
    // input.
    EXPECT_NE(mayastandin::outputMesh(node, 0).value().points, input.points);
}
