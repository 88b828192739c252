#include "XsiPrinters.h"

#include <cstdio>
#include <string>

namespace XSI
{
namespace
{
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
    switch (value.GetType())
    {
    case CValue::siEmpty:
        *out << "empty";
        break;
    case CValue::siInt4:
        *out << "int " << static_cast<int>(value);
        break;
    case CValue::siFloat:
        *out << "float " << static_cast<float>(value) << " (" << hex(static_cast<float>(value)) << ")";
        break;
    case CValue::siDouble:
        *out << "double " << static_cast<double>(value) << " (" << hex(static_cast<double>(value)) << ")";
        break;
    case CValue::siBool:
        *out << "bool " << (static_cast<bool>(value) ? "true" : "false");
        break;
    case CValue::siString:
        *out << "string \"" << static_cast<std::string>(value) << '"';
        break;
    case CValue::siRef:
        *out << "reference";
        break;
    case CValue::siMatrix4f:
    {
        const MATH::CMatrix4f matrix = static_cast<MATH::CMatrix4f>(value);
        *out << "matrix [";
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
