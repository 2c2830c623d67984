// SPDX-License-Identifier: MIT
#include "ControlAccessible.h"

#include "OleaccLibrary.h"

#include <cstddef>
#include <utility>

namespace {

// Answers WM_GETOBJECT for a window with a COM object that wraps the system's standard accessible
// object. Answer creates the standard object, hands it to a new ControlAccessible and turns that
// into the message's result. Role, name and description come from the given properties when they
// are set and the question is about the control itself; the state is the system's with at most one
// bit removed. The other IAccessible questions, and those about child elements, are forwarded to
// the standard object. The object lives by its reference count and may outlast the window.
bool isSelf(const VARIANT &child)
{
    return child.vt == VT_EMPTY || (child.vt == VT_I4 && child.lVal == CHILDID_SELF);
}

} // namespace

// A result of 0 tells the caller to let the system answer, so each failure on the way ends in 0.
LRESULT ControlAccessible::Answer(HWND window, WPARAM wParam, Properties properties)
{
    const OleaccLibrary *library = OleaccLibrary::Get();
    if (!library)
        return 0;
    if (properties.name.empty()) {
        // GetWindowTextW needs room for the terminating null and returns the length without it:
        // for "Open" the buffer is 5 long, then cut to 4. A window without text leaves the name
        // empty, and get_accName then asks the standard object.
        properties.name.resize(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
        properties.name.resize(static_cast<std::size_t>(GetWindowTextW(
            window, properties.name.data(), static_cast<int>(properties.name.size()))));
    }
    void *standard = nullptr;
    if (FAILED(library->create_std_accessible_object(
            window, OBJID_CLIENT, __uuidof(IAccessible), &standard))
        || !standard)
        return 0;
    // The new object takes over the reference to the standard object and starts with a count of 1
    // for this function.
    auto *object = new ControlAccessible(
        window, std::move(properties), static_cast<IAccessible *>(standard), *library);
    const LRESULT answer = library->lresult_from_object(
        __uuidof(IAccessible), wParam, static_cast<IAccessible *>(object));
    // Gives up this function's own reference. After a successful hand-over the object lives on by
    // the references taken there; after a failed one it is destroyed here.
    object->Release();
    return answer > 0 ? answer : 0;
}

// No AddRef on the standard object: the caller's reference passes to this object, and the
// destructor releases it. The library is held by reference and must outlive the object.
ControlAccessible::ControlAccessible(
    HWND window, Properties properties, IAccessible *standard, const OleaccLibrary &library)
    : m_window(window)
    , m_properties(std::move(properties))
    , m_standard(standard)
    , m_library(library)
{ }

ControlAccessible::~ControlAccessible()
{
    m_standard->Release();
}

HRESULT ControlAccessible::QueryInterface(REFIID id, void **object)
{
    if (!object)
        return E_POINTER;
    // Both bases derive from IUnknown, so IUnknown is given through IAccessible each time; COM
    // requires the same pointer for it on every query. The casts also adjust the address to the
    // right base.
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch))
        || IsEqualIID(id, __uuidof(IAccessible)))
        *object = static_cast<IAccessible *>(this);
    else if (IsEqualIID(id, __uuidof(IOleWindow)))
        *object = static_cast<IOleWindow *>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ControlAccessible::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

// The new count is kept in a local because the member is gone after the delete. The interlocked
// calls let references be taken and dropped on different threads.
ULONG ControlAccessible::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

// Clients call the interface itself; its type information is not given.
HRESULT ControlAccessible::GetTypeInfoCount(UINT *count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

// The out pointer is cleared even though the call fails, so the caller is not left with a stray
// value.
HRESULT ControlAccessible::GetTypeInfo(UINT, LCID, ITypeInfo **info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlAccessible::GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *)
{
    return E_NOTIMPL;
}

HRESULT ControlAccessible::Invoke(
    DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *)
{
    return E_NOTIMPL;
}

// The returned string belongs to the caller. A client may still hold the object after the window
// is destroyed, hence the check before the stored text is given out.
HRESULT ControlAccessible::text(const std::wstring &own, BSTR *text) const
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    if (!IsWindow(m_window))
        return CO_E_OBJNOTCONNECTED;
    *text = m_library.sys_alloc_string(own.c_str());
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT ControlAccessible::get_accName(VARIANT child, BSTR *name)
{
    if (isSelf(child) && !m_properties.name.empty())
        return text(m_properties.name, name);
    return m_standard->get_accName(child, name);
}

HRESULT ControlAccessible::get_accDescription(VARIANT child, BSTR *description)
{
    if (isSelf(child) && !m_properties.description.empty())
        return text(m_properties.description, description);
    return m_standard->get_accDescription(child, description);
}

HRESULT ControlAccessible::get_accRole(VARIANT child, VARIANT *role)
{
    // A role of 0 means none was given, so the system's role stands, as it does for child
    // elements.
    if (!isSelf(child) || m_properties.role == 0)
        return m_standard->get_accRole(child, role);
    if (!role)
        return E_POINTER;
    // Set to empty first, so a failure below leaves a valid variant without a value.
    role->vt = VT_EMPTY;
    if (!IsWindow(m_window))
        return CO_E_OBJNOTCONNECTED;
    role->vt = VT_I4;
    role->lVal = m_properties.role;
    return S_OK;
}

HRESULT ControlAccessible::get_accState(VARIANT child, VARIANT *state)
{
    // The system's state is fetched first and only the focusable bit is taken out of it: 0x100040
    // becomes 0x40. A failed call, a child element or a value that is not a VT_I4 passes through
    // unchanged.
    const HRESULT result = m_standard->get_accState(child, state);
    if (SUCCEEDED(result) && isSelf(child) && !m_properties.focusable && state->vt == VT_I4)
        state->lVal &= ~LONG(STATE_SYSTEM_FOCUSABLE);
    return result;
}

HRESULT ControlAccessible::get_accParent(IDispatch **parent)
{
    return m_standard->get_accParent(parent);
}

HRESULT ControlAccessible::get_accChildCount(LONG *count)
{
    return m_standard->get_accChildCount(count);
}

// The child comes from the system's object as it is, without this class's properties around it.
HRESULT ControlAccessible::get_accChild(VARIANT child, IDispatch **object)
{
    return m_standard->get_accChild(child, object);
}

HRESULT ControlAccessible::get_accValue(VARIANT child, BSTR *value)
{
    return m_standard->get_accValue(child, value);
}

HRESULT ControlAccessible::get_accHelp(VARIANT child, BSTR *help)
{
    return m_standard->get_accHelp(child, help);
}

HRESULT ControlAccessible::get_accHelpTopic(BSTR *file, VARIANT child, LONG *topic)
{
    return m_standard->get_accHelpTopic(file, child, topic);
}

HRESULT ControlAccessible::get_accKeyboardShortcut(VARIANT child, BSTR *shortcut)
{
    return m_standard->get_accKeyboardShortcut(child, shortcut);
}

HRESULT ControlAccessible::get_accFocus(VARIANT *child)
{
    return m_standard->get_accFocus(child);
}

HRESULT ControlAccessible::get_accSelection(VARIANT *children)
{
    return m_standard->get_accSelection(children);
}

HRESULT ControlAccessible::get_accDefaultAction(VARIANT child, BSTR *action)
{
    return m_standard->get_accDefaultAction(child, action);
}

HRESULT ControlAccessible::accSelect(LONG flags, VARIANT child)
{
    return m_standard->accSelect(flags, child);
}

HRESULT ControlAccessible::accLocation(
    LONG *left, LONG *top, LONG *width, LONG *height, VARIANT child)
{
    return m_standard->accLocation(left, top, width, height, child);
}

HRESULT ControlAccessible::accNavigate(LONG direction, VARIANT start, VARIANT *end)
{
    return m_standard->accNavigate(direction, start, end);
}

HRESULT ControlAccessible::accHitTest(LONG left, LONG top, VARIANT *child)
{
    return m_standard->accHitTest(left, top, child);
}

HRESULT ControlAccessible::accDoDefaultAction(VARIANT child)
{
    return m_standard->accDoDefaultAction(child);
}

// Only the standard object is told; a name held in the properties is not changed, and get_accName
// goes on returning it.
HRESULT ControlAccessible::put_accName(VARIANT child, BSTR name)
{
    return m_standard->put_accName(child, name);
}

HRESULT ControlAccessible::put_accValue(VARIANT child, BSTR value)
{
    return m_standard->put_accValue(child, value);
}

// Gives the stored handle without asking whether the window still exists, unlike text and
// get_accRole.
HRESULT ControlAccessible::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = m_window;
    return S_OK;
}

HRESULT ControlAccessible::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}
