#pragma once

namespace Quillory {

// For the end-to-end tests only: when QUILLORY_TEST_CRASH is set to "null-write", the program crashes on
// purpose at this point (a write through a null pointer), so that a test can see the whole crash path of the
// real program: report, helper, exit status. With "null-write-when:PATH" a thread makes the same write once the
// file PATH exists. Any other value, or none, does nothing.
void CrashOnPurposeIfAsked();

}  // namespace Quillory
