// Reference images of screens: a PNG a test wrote (the headless harness's
// screen dump) is compared with a reference image kept in the source tree,
// pixel for pixel and in size.
//
// On a difference the test fails and two images are written into the output
// folder the test names: NAME.new.png (what the test drew) and NAME.diff.png
// (the differing pixels in red over a dimmed copy of the new image; where the
// sizes differ, the part that only one image covers is red too). NAME is the
// reference's file name without ".png". A missing reference fails the test
// too, and its new image is written the same way.
//
// scripts/reference-images makes the references again on purpose: with
// QV_UPDATE_REFERENCE_IMAGES=1 in the environment a missing or differing
// reference is replaced by the new image and the check passes. References
// whose pixels are unchanged are left as they are.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace qvtest {

// Compares the PNG at `png` with the reference PNG at `reference`; writes
// the new and difference images into `outputFolder` when they differ.
::testing::AssertionResult MatchesReferenceImage(const std::string& png, const std::string& reference,
                                                 const std::string& outputFolder);

}  // namespace qvtest
