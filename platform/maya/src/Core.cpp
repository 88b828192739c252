// Values, messages and the registry every other part of the layer shares.

#include <cmath>
#include <cstring>
#include <limits>

#include <maya/MFnBase.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "HostState.h"

const MObject MObject::kNullObj;

MString MStatus::errorString() const
{
    if (text.length() > 0)
        return text;
    switch (code)
    {
    case kSuccess:
        return "Success";
    case kFailure:
        return "Failure";
    case kInvalidParameter:
        return "Invalid parameter";
    case kUnknownParameter:
        return "Unknown parameter";
    case kNotFound:
        return "Object not found";
    }
    return "Unknown status";
}

MMatrix::MMatrix()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix[row][column] = row == column ? 1.0 : 0.0;
}

MMatrix::MMatrix(const double values[4][4])
{
    std::memcpy(matrix, values, sizeof(matrix));
}

bool MMatrix::operator==(const MMatrix& other) const
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (matrix[row][column] != other.matrix[row][column])
                return false;
    return true;
}

MFnBase::~MFnBase() = default;

namespace
{
void record(mayastandin::MessageKind kind, const MString& text)
{
    mayastandin::HostState& state = mayastandin::host();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.messages.push_back({kind, text.asChar()});
}
} // namespace

void MGlobal::displayInfo(const MString& text)
{
    record(mayastandin::MessageKind::info, text);
}

void MGlobal::displayError(const MString& text)
{
    record(mayastandin::MessageKind::error, text);
}

namespace mayastandin
{

HostState& host()
{
    // Built on first use so that static attributes of the layer may register early.
    static HostState state;
    return state;
}

MObject makeAttribute(AttributeInfo info)
{
    auto attribute = std::make_shared<Attribute>();
    attribute->info = std::move(info);
    return Access::object(attribute);
}

Value copyValue(const Value& source)
{
    Value copy;
    copy.number = source.number;
    copy.text = source.text;
    copy.matrix = source.matrix;
    if (const MeshData* mesh = Access::as<MeshData>(source.data))
        copy.data = Access::object(std::make_shared<MeshData>(*mesh));
    else if (const StringData* text = Access::as<StringData>(source.data))
        copy.data = Access::object(std::make_shared<StringData>(*text));
    for (const auto& [index, element] : source.elements)
        copy.elements.emplace(index, copyValue(element));
    for (const auto& [attribute, child] : source.children)
        copy.children.emplace(attribute, copyValue(child));
    return copy;
}

MStatus failure(MStatus::MStatusCode code, const char* text)
{
    return MStatus(code, text);
}

} // namespace mayastandin
