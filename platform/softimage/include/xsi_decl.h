#pragma once
// Stand-in Softimage SDK: the enumerations and constants that a shader
// definition plug-in names.

#include <sicppsdk.h>

namespace XSI
{
/// Severity given to Application::LogMessage.
enum siSeverityType
{
    siFatalMsg = 1,
    siErrorMsg = 2,
    siWarningMsg = 4,
    siInfoMsg = 8,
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
extern SICPPSDKDECL const wchar_t* siShaderFamilyTexture;
/// Control type of a folder picker, for PPGLayout::AddItem.
extern SICPPSDKDECL const wchar_t* siControlFolder;
/// Parameter attribute holding a folder picker's starting folder.
extern SICPPSDKDECL const wchar_t* siUIInitialDir;
} // namespace XSI
