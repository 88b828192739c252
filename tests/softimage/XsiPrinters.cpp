#include "XsiPrinters.h"

#include <cstdio>
#include <string>

namespace XSI
{
namespace
{
// "%a" shows the exact binary value. A stream's default six digits print both 0.001 and 0.001f as
// 0.001, while here they end in different digits: 0x1.0624dd2f1a9fcp-10 and 0x1.0624dep-10.
std::string hex(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}
} // namespace

void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << text.GetAsciiString() << '"';
}

void PrintTo(const CValue& value, std::ostream* out)
{
    using StandIn::ValueKind;
    // The kind is read first so that each value is cast to the type it holds, and the printed
    // prefix tells apart values such as int 0 and double 0.
    switch (StandIn::valueKind(value))
    {
    case ValueKind::empty:
        *out << "empty";
        break;
    case ValueKind::int4:
        *out << "int " << static_cast<LONG>(value);
        break;
    case ValueKind::float4:
        *out << "float " << static_cast<float>(value) << " (" << hex(static_cast<float>(value)) << ")";
        break;
    case ValueKind::double8:
        *out << "double " << static_cast<double>(value) << " (" << hex(static_cast<double>(value)) << ")";
        break;
    case ValueKind::boolean:
        *out << "bool " << (static_cast<bool>(value) ? "true" : "false");
        break;
    case ValueKind::narrowString:
    case ValueKind::wideString:
        *out << (StandIn::valueKind(value) == ValueKind::narrowString ? "narrow" : "wide") << " string \""
             << static_cast<CString>(value).GetAsciiString() << '"';
        break;
    case ValueKind::reference:
        *out << "reference";
        break;
    case ValueKind::matrix4f:
    {
        const MATH::CMatrix4f matrix = static_cast<MATH::CMatrix4f>(value);
        *out << "matrix [";
        // The row + column test leaves out the space before the first element only, so the 16
        // values come out row by row, separated by single spaces.
        for (short row = 0; row < 4; ++row)
            for (short column = 0; column < 4; ++column)
                *out << (row + column > 0 ? " " : "") << matrix.GetValue(row, column);
        *out << ']';
        break;
    }
    }
}

namespace StandIn
{
void PrintTo(const Limits& limits, std::ostream* out)
{
    // Qualified because the PrintTo overloads in StandIn hide the outer ones from ordinary lookup.
    XSI::PrintTo(limits.minimum, out);
    *out << " .. ";
    XSI::PrintTo(limits.maximum, out);
}

void PrintTo(const AttributeRecord& attribute, std::ostream* out)
{
    XSI::PrintTo(attribute.name, out);
    *out << " = ";
    XSI::PrintTo(attribute.value, out);
}

void PrintTo(const LayoutCall& call, std::ostream* out)
{
    // Prints only the fields that belong to the operation, written like the call itself: the item
    // "resolution" gives AddItem("resolution", "", ""). The closing bracket is shared by all cases
    // and follows the switch.
    switch (call.op)
    {
    case LayoutCall::Op::addTab:
        *out << "AddTab(";
        XSI::PrintTo(call.text, out);
        break;
    case LayoutCall::Op::addGroup:
        *out << "AddGroup(";
        XSI::PrintTo(call.text, out);
        *out << ", " << (call.border ? "true" : "false") << ", " << call.width;
        break;
    case LayoutCall::Op::addItem:
        *out << "AddItem(";
        XSI::PrintTo(call.text, out);
        *out << ", ";
        XSI::PrintTo(call.label, out);
        *out << ", ";
        XSI::PrintTo(call.controlType, out);
        break;
    case LayoutCall::Op::endGroup:
        *out << "EndGroup(";
        break;
    }
    *out << ')';
}
} // namespace StandIn
} // namespace XSI
