#pragma once
// Stand-in Softimage SDK: the enumerations and constants that a shader
// definition plug-in names.

namespace XSI
{
/// Severity given to Application::LogMessage.
enum siSeverityType
{
    siVerboseMsg = 16,
};

/// Data type of a shader parameter, given to ShaderParamDefContainer::AddParamDef.
enum siShaderParameterDataType
{
    siShaderDataTypeBoolean = 0,
    siShaderDataTypeInteger = 1,
    siShaderDataTypeScalar = 2,
    siShaderDataTypeVector3 = 4,
    siShaderDataTypeMatrix44 = 8,
    siShaderDataTypeColor4 = 10,
    siShaderDataTypeString = 11,
};

/// Family name of texture shaders, for ShaderDef::AddShaderFamily.
constexpr wchar_t siShaderFamilyTexture[] = L"mrTexture";
/// Control type of a folder picker, for PPGLayout::AddItem.
constexpr wchar_t siControlFolder[] = L"Folder";
/// Parameter attribute holding a folder picker's starting folder.
constexpr wchar_t siUIInitialDir[] = L"InitialDir";
} // namespace XSI
