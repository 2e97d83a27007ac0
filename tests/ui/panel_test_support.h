#pragma once
// Shared set-up of the main-window tests: the workspace rig before the
// meter's first frame, and raw frame values.
#include "workspace_test_support.h"

namespace airv::testing {

struct PanelRig : WorkspaceRig {
    PanelRig() : WorkspaceRig() {}
};

}  // namespace airv::testing
