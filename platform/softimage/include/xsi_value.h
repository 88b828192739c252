#pragma once
// Stand-in Softimage SDK: a variant value that keeps the kind it was made from.

#include <string>
#include <variant>

#include <xsi_matrix4f.h>
#include <xsi_ref.h>

namespace XSI
{
/// Value of one of a few kinds; the kind is part of what the host receives.
class CValue
{
public:
    enum DataType
    {
        siEmpty,
        siInt4,
        siFloat,
        siDouble,
        siBool,
        siString, ///< narrow character string
        siRef,
        siMatrix4f,
    };

    CValue() = default;
    CValue(int value) : m_value(value) {}
    CValue(float value) : m_value(value) {}
    CValue(double value) : m_value(value) {}
    CValue(bool value) : m_value(value) {}
    /// Narrow string; a null pointer gives the empty string.
    CValue(const char* text) : m_value(std::string(text != nullptr ? text : "")) {}
    CValue(const MATH::CMatrix4f& matrix) : m_value(matrix) {}
    CValue(const CRef& ref) : m_value(ref) {}
    // Wide text would otherwise turn silently into a bool.
    CValue(const wchar_t*) = delete;

    DataType GetType() const { return static_cast<DataType>(m_value.index()); }

    /// The held reference; a reference to nothing for any other kind.
    operator CRef() const;
    /// The held value of that kind; zero, false, empty or a zero matrix for any other kind.
    explicit operator int() const { return held<int>(); }
    explicit operator float() const { return held<float>(); }
    explicit operator double() const { return held<double>(); }
    explicit operator bool() const { return held<bool>(); }
    explicit operator std::string() const { return held<std::string>(); }
    explicit operator MATH::CMatrix4f() const { return held<MATH::CMatrix4f>(); }

    /// Equal when of the same kind and the same value.
    friend bool operator==(const CValue& a, const CValue& b) { return a.m_value == b.m_value; }
    friend bool operator!=(const CValue& a, const CValue& b) { return !(a == b); }

private:
    template <class T> T held() const
    {
        const T* value = std::get_if<T>(&m_value);
        return value != nullptr ? *value : T{};
    }

    // Alternatives in the order of DataType.
    std::variant<std::monostate, int, float, double, bool, std::string, CRef, MATH::CMatrix4f> m_value;
};
} // namespace XSI
