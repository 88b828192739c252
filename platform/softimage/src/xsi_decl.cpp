/*
 * Defines the wide-text names that plug-ins pass to the host.
 */
#include <xsi_decl.h>

namespace XSI
{
const wchar_t* siShaderFamilyTexture = L"mrTexture";
const wchar_t* siControlFolder = L"Folder";
const wchar_t* siUIInitialDir = L"InitialDir";
} // namespace XSI
