// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <utility>

// Owners of the system's drawing handles, each freed the way it was obtained, on every path out.

// A window's device context (the screen's for a null window), from GetDC.
class TWindowDC
{
public:
    explicit TWindowDC(HWND window)
        : m_window(window)
        , m_dc(GetDC(window))
    { }
    ~TWindowDC()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    TWindowDC(const TWindowDC &) = delete;
    TWindowDC &operator=(const TWindowDC &) = delete;

    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A device context of the program's own, from CreateCompatibleDC.
class TMemoryDC
{
public:
    explicit TMemoryDC(HDC like)
        : m_dc(CreateCompatibleDC(like))
    { }
    ~TMemoryDC()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    TMemoryDC(const TMemoryDC &) = delete;
    TMemoryDC &operator=(const TMemoryDC &) = delete;

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

// A font, bitmap or brush of the program's, from one of the Create functions.
template<typename Handle> class TGdiObject
{
public:
    TGdiObject() = default;
    explicit TGdiObject(Handle handle)
        : m_handle(handle)
    { }
    ~TGdiObject()
    {
        if (m_handle)
            DeleteObject(m_handle);
    }
    TGdiObject(TGdiObject &&other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr))
    { }
    TGdiObject &operator=(TGdiObject &&other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    Handle m_handle = nullptr;
};

// An object selected into a device context for as long as the owner lives, the previous one
// selected again after.
class TSelection
{
public:
    TSelection(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_previous(SelectObject(dc, object))
    { }
    ~TSelection()
    {
        if (m_previous)
            SelectObject(m_dc, m_previous);
    }
    TSelection(const TSelection &) = delete;
    TSelection &operator=(const TSelection &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
