#pragma once
// The Windows headers' settings every Win32 file here shares, set before the
// first Windows header: Windows 10 as the oldest system (the power request
// and the app identity need 7, and 10 is the oldest the program supports),
// wide-character API names, and no min/max macros to clash with std::min.
// Plain C++ without Qt, so mingw-w64 can check these files on Linux.

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef WINVER
#define WINVER _WIN32_WINNT
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
