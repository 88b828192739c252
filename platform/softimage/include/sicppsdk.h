#pragma once
// Stand-in Softimage SDK: linkage and integer types shared by every SDK header.
// As with the SDK, the configuration follows the compiler's `unix` and `linux`
// macros; without them the headers take the Windows form.

#ifdef unix
#define SICPPSDKDECL
/// Gives a plug-in entry point the undecorated name by which the host finds it.
#define XSIPLUGINCALLBACK extern "C"
#else
#ifdef SICPPSDK_EXPORTS
#define SICPPSDKDECL __declspec(dllexport)
#else
#define SICPPSDKDECL __declspec(dllimport)
#endif
/// Gives a plug-in entry point the undecorated name by which the host finds it.
#define XSIPLUGINCALLBACK extern "C" __declspec(dllexport)
#endif

/// Declares a plug-in entry point or callback returning a status; names CStatus
/// unqualified, so it is used where the names of XSI are visible.
#define SICALLBACK XSIPLUGINCALLBACK CStatus

// 32-bit integers of the SDK's signatures on both platforms.
#ifdef linux
typedef int LONG;
typedef unsigned int ULONG;
#else
typedef long LONG;
typedef unsigned long ULONG;
#endif
