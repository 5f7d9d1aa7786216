// The screens no reference image shows, opened only to check that their texts
// fit in every language (text_fit); without QV_FIT_LANGUAGES they are skipped.
#include "tests/gui/reference/reference_rig.h"
