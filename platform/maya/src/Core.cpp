// Values, messages and the registry every other part of the layer shares.

#include <cmath>
#include <cstring>
#include <limits>

#include <maya/MFnBase.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>
#include <maya/MTypeId.h>

#include "HostState.h"

const MObject MObject::kNullObj;

// Text attached by failure() or statusWithText() wins over the generic wording of the code. A code
// outside the switch ends at the last return.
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
    case kInsufficientMemory:
        return "Insufficient memory";
    case kInvalidParameter:
        return "Invalid parameter";
    case kLicenseFailure:
        return "License failure";
    case kUnknownParameter:
        return "Unknown parameter";
    case kNotImplemented:
        return "Not implemented";
    case kNotFound:
        return "Object not found";
    case kEndOfFile:
        return "End of file";
    }
    return "Unknown status";
}

// The default is the identity, not zeros. New attribute values rely on this for matrices that
// nobody has set.
MMatrix::MMatrix()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix[row][column] = row == column ? 1.0 : 0.0;
}

MMatrix::MMatrix(const double values[4][4])
{
    // The size is taken from the member because the parameter, though written as an array, is a
    // pointer to rows; its sizeof would be that of a pointer.
    std::memcpy(matrix, values, sizeof(matrix));
}

// Exact comparison without tolerance. A matrix holding a NaN is unequal even to itself.
bool MMatrix::operator==(const MMatrix& other) const
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (matrix[row][column] != other.matrix[row][column])
                return false;
    return true;
}

const MPoint MPoint::origin;

unsigned int MTypeId::id(MStatus* ReturnStatus) const
{
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, true, value);
}

namespace
{
// Units without a case of their own count as seconds through the factor 1.0.
double secondsPer(MTime::Unit unit)
{
    switch (unit)
    {
    case MTime::kHours:
        return 3600.0;
    case MTime::kMinutes:
        return 60.0;
    case MTime::kMilliseconds:
        return 0.001;
    default:
        return 1.0;
    }
}
} // namespace

// Time is held in seconds whatever the unit given: 1500 milliseconds becomes 1.5, and as(kMinutes)
// then gives 1.5 / 60 = 0.025.
MTime::MTime(double value, Unit unitSystem) : seconds(value * secondsPer(unitSystem)) {}

MTime::Unit MTime::uiUnit()
{
    return kSeconds;
}

double MTime::as(Unit otherUnit) const
{
    return otherUnit == kSeconds ? seconds : seconds / secondsPer(otherUnit);
}

MFnBase::~MFnBase() = default;

MObject MFnBase::object(MStatus* ReturnStatus) const
{
    // With nothing attached the result is a null object and the status kFailure.
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, !attached.isNull(), attached);
}

namespace
{
void record(mayastandin::MessageKind kind, const MString& text)
{
    mayastandin::HostState& state = mayastandin::host();
    // The mutex is recursive, so a message may be shown by code that already holds the host lock
    // on the same thread.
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

void Numbers::set(double number)
{
    asDouble = number;
    // The range is tested before the cast because converting a double beyond the float range is
    // undefined. 1e39 becomes infinity here. NaN fails both comparisons and passes through the
    // cast as NaN.
    const double largestFloat = std::numeric_limits<float>::max();
    if (number > largestFloat)
        asFloat = std::numeric_limits<float>::infinity();
    else if (number < -largestFloat)
        asFloat = -std::numeric_limits<float>::infinity();
    else
        asFloat = static_cast<float>(number);
    // NaN compares unequal to zero and so reads as true, while negative zero reads as false.
    asBool = number != 0.0;
    // NaN has to leave here: it would fail both comparisons below and reach the cast to int, which
    // is undefined for it.
    if (std::isnan(number))
    {
        asInt = 0;
        return;
    }
    // Truncation goes towards zero, so -2.7 gives -2. A value of 3e9 meets the upper test and
    // gives 2147483647.
    const double whole = std::trunc(number);
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        asInt = std::numeric_limits<int>::min();
    else if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        asInt = std::numeric_limits<int>::max();
    else
        asInt = static_cast<int>(whole);
}

MObject makeAttribute(AttributeInfo info)
{
    // The entity must be owned by a shared pointer from the start, because makePlug later calls
    // shared_from_this on it.
    auto attribute = std::make_shared<Attribute>();
    attribute->info = std::move(info);
    return Access::object(attribute);
}

Value copyValue(const Value& source)
{
    Value copy;
    copy.numbers = source.numbers;
    copy.text = source.text;
    copy.matrix = source.matrix;
    // Copying MeshData takes the polygon offsets along with the mesh. Data that is neither a mesh
    // nor a string leaves the copy's data null.
    if (const MeshData* mesh = Access::as<MeshData>(source.data))
        copy.data = Access::object(std::make_shared<MeshData>(*mesh));
    else if (const StringData* text = Access::as<StringData>(source.data))
        copy.data = Access::object(std::make_shared<StringData>(*text));
    // Elements and children are copied by recursion to the full depth. The attribute pointers used
    // as keys are reused, since they identify an attribute and are not part of the value.
    for (const auto& [index, element] : source.elements)
        copy.elements.emplace(index, copyValue(element));
    for (const auto& [attribute, child] : source.children)
        copy.children.emplace(attribute, copyValue(child));
    return copy;
}

MStatus failure(MStatus::MStatusCode code, const char* text)
{
    // The code still decides how callers branch; the text replaces just the wording that
    // errorString gives.
    MStatus status(code);
    Access::text(status) = text;
    return status;
}

MStatus statusWithText(MStatus::MStatusCode code, const std::string& text)
{
    return failure(code, text.c_str());
}

} // namespace mayastandin
