// Reads the input as the allow and block lists of the 3-D capability test and matches them against the
// renderer descriptions the test meets. A line found in a description must be found again in it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_dir.h"
#include "graphics/d3d/d3d_tester.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::ScratchDir& scratch = fuzz_support::Scratch();
    scratch.Write("vhwb.dat", data, size / 2);
    scratch.Write("vhw.dat", data + size / 2, size - size / 2);
    const std::string folder = scratch.File("");
    Plix::D3DTester tester(Plix::D3DTestPlatform{});
    tester.mListFolder = folder.substr(0, folder.size() - 1);
    for (const char* description :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", "ATI Rage 128"}) {
        const bool blocked = Plix::D3DTester::FileHasMatchingLine(scratch.File("vhwb.dat"), description);
        const bool supported = tester.IsCardSupported(description);
        if (blocked && supported) std::abort();
        if (Plix::D3DTester::FileHasMatchingLine(scratch.File("vhwb.dat"), description) != blocked) std::abort();
    }
    return 0;
}
