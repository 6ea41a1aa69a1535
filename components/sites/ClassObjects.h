#pragma once

#include <windows.h>

#include "skin/UiLibrary.h"

namespace sites {

// The class factory of |classId| (the root, builder or host class) as
// |interfaceId|; CLASS_E_CLASSNOTAVAILABLE for any other class.
HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** object);

// The main-thread object: Attach records the thread the UI runs on.
ui::IMainThreadClub* MainThreadClub();
DWORD MainThreadId();

}  // namespace sites
