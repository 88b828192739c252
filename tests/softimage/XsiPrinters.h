#pragma once
// Readable gtest output for the stand-in's values and records.

#include <ostream>

#include <StandInHost.h>
#include <xsi_string.h>
#include <xsi_value.h>

namespace XSI
{
void PrintTo(const CString& text, std::ostream* out);
/// Kind and value; floating-point values also in hexadecimal, so that near misses show.
void PrintTo(const CValue& value, std::ostream* out);

namespace StandIn
{
void PrintTo(const Limits& limits, std::ostream* out);
void PrintTo(const AttributeRecord& attribute, std::ostream* out);
void PrintTo(const LayoutCall& call, std::ostream* out);
} // namespace StandIn
} // namespace XSI
