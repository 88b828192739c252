// Attribute function sets: creation, flags and limits, each setter call
// recorded in order as the host's attribute editor would show its effect.

#include <cstdio>

#include <maya/MFnAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include "HostState.h"

using mayastandin::Access;
using mayastandin::Attribute;
using mayastandin::AttributeInfo;
using mayastandin::AttributeKind;

namespace
{
// Seventeen significant digits let a double be read back exactly, so 0.5 is recorded as 0.5 and
// 0.1 as 0.10000000000000001. The longest result, with sign, point and exponent, fits well inside
// the buffer.
std::string formatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

// Shared by the four attribute function sets. On success attached holds the new attribute, which
// is what the later setters of that function set will edit. On failure attached is cleared, so a
// setter called afterwards returns kInvalidParameter instead of changing the attribute made
// before.
MObject create(MObject& attached, AttributeKind kind, const MString& longName, const MString& shortName,
               int dataType, double defaultNumber, MStatus* status)
{
    AttributeInfo info;
    info.longName = longName.asChar();
    info.shortName = shortName.asChar();
    info.kind = kind;
    info.dataType = dataType;
    info.defaultNumber = defaultNumber;
    // Both names are required. The check comes before makeAttribute, so a refused call makes no
    // entity.
    if (info.longName.empty() || info.shortName.empty())
    {
        if (status)
            *status = MStatus::kInvalidParameter;
        attached = MObject();
        return MObject();
    }
    attached = mayastandin::makeAttribute(std::move(info));
    if (status)
        *status = MStatus::kSuccess;
    // The caller's object and attached refer to one entity, so flags and limits set after creation
    // show through the object already handed out.
    return attached;
}

// Applies one setter to the attached attribute and then logs it, so settingCalls keeps the order
// of the calls. setKeyable(true) adds "setKeyable(1)" and setMin(0.5) adds "setMin(0.5)". A
// repeated call is logged again, while the field keeps the latest value.
template <typename Change>
MStatus edit(const MObject& attached, const char* setter, const std::string& argument, Change change)
{
    // The lookup is a dynamic cast: a null object or one of another kind gives null, and then
    // nothing is changed or logged.
    Attribute* attribute = Access::as<Attribute>(attached);
    if (!attribute)
        return MStatus::kInvalidParameter;
    change(attribute->info);
    attribute->info.settingCalls.push_back(std::string(setter) + "(" + argument + ")");
    return MStatus::kSuccess;
}
} // namespace

MStatus MFnAttribute::setKeyable(bool state)
{
    return edit(attached, "setKeyable", state ? "1" : "0", [&](AttributeInfo& info) { info.keyable = state; });
}

MStatus MFnAttribute::setWritable(bool state)
{
    return edit(attached, "setWritable", state ? "1" : "0", [&](AttributeInfo& info) { info.writable = state; });
}

MStatus MFnAttribute::setStorable(bool state)
{
    return edit(attached, "setStorable", state ? "1" : "0", [&](AttributeInfo& info) { info.storable = state; });
}

MStatus MFnAttribute::setHidden(bool state)
{
    return edit(attached, "setHidden", state ? "1" : "0", [&](AttributeInfo& info) { info.hidden = state; });
}

MStatus MFnAttribute::setConnectable(bool state)
{
    return edit(attached, "setConnectable", state ? "1" : "0",
                [&](AttributeInfo& info) { info.connectable = state; });
}

MObject MFnNumericAttribute::create(const MString& longName, const MString& shortName, MFnNumericData::Type type,
                                    double defaultValue, MStatus* status)
{
    // The leading :: is needed because the member create would otherwise hide the helper of the
    // same name. The default stays a double whatever the type; it is turned into float, int and
    // bool readings when a node takes its initial values.
    return ::create(attached, AttributeKind::numeric, longName, shortName, type, defaultValue, status);
}

// The limit is stored as given. It is not compared with the maximum or the default, so limits may
// be set in whichever order suits the caller.
MStatus MFnNumericAttribute::setMin(double value)
{
    return edit(attached, "setMin", formatNumber(value), [&](AttributeInfo& info) { info.min = value; });
}

MStatus MFnNumericAttribute::setMax(double value)
{
    return edit(attached, "setMax", formatNumber(value), [&](AttributeInfo& info) { info.max = value; });
}

MStatus MFnNumericAttribute::setSoftMin(double value)
{
    return edit(attached, "setSoftMin", formatNumber(value), [&](AttributeInfo& info) { info.softMin = value; });
}

MStatus MFnNumericAttribute::setSoftMax(double value)
{
    return edit(attached, "setSoftMax", formatNumber(value), [&](AttributeInfo& info) { info.softMax = value; });
}

MObject MFnUnitAttribute::create(const MString& longName, const MString& shortName, Type type, double defaultValue,
                                 MStatus* status)
{
    // Type here comes from the unit enumeration but lands in the same dataType field as the
    // numeric types. Read dataType together with kind, as setNumber does before it tests for a
    // float.
    return ::create(attached, AttributeKind::unit, longName, shortName, type, defaultValue, status);
}

MObject MFnTypedAttribute::create(const MString& longName, const MString& shortName, MFnData::Type type,
                                  MObject defaultData, MStatus* status)
{
    MObject attribute = ::create(attached, AttributeKind::typed, longName, shortName, type, 0.0, status);
    // A failed creation gives a null object, so this step is skipped. A null defaultData, or one
    // that holds no string, leaves defaultText unset. The text goes straight into the info, not
    // through edit, so it adds no entry to settingCalls.
    if (Attribute* created = Access::as<Attribute>(attribute))
        if (const mayastandin::StringData* text = Access::as<mayastandin::StringData>(defaultData))
            created->info.defaultText = text->text.asChar();
    return attribute;
}

MObject MFnMatrixAttribute::create(const MString& longName, const MString& shortName, Type type, MStatus* status)
{
    // There is no default matrix to pass on: a node's value starts with the identity that MMatrix
    // builds by default.
    return ::create(attached, AttributeKind::matrix, longName, shortName, type, 0.0, status);
}

MObject MFnStringData::create(const MString& str, MStatus* ReturnStatus)
{
    // A fresh data object is made for each call, so a string object handed out earlier keeps its
    // own text.
    auto data = std::make_shared<mayastandin::StringData>();
    data->text = str;
    attached = Access::object(data);
    return mayastandin::reported(ReturnStatus, MStatus::kFailure, true, attached);
}

MString MFnStringData::string(MStatus* ReturnStatus) const
{
    const mayastandin::StringData* data = Access::as<mayastandin::StringData>(attached);
    // An attached object that is not string data gives an empty string with kInvalidParameter. The
    // status is what tells this apart from a stored empty string.
    return mayastandin::reported(ReturnStatus, MStatus::kInvalidParameter, data != nullptr,
                                 data ? data->text : MString());
}
