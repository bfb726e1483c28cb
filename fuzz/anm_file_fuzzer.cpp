// Any bytes as a sprite animation file: the reader accepts or refuses them cleanly; what it accepts has no frame
// of negative size and no mirrored frame without width, writes back to a file that reads the same (mirrored frames
// too), and every record plays, holds and stops without faults.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anm/anm_file.h"
#include "engine/anm/kc_anim_controller.h"
#include "tools/anm/anm_writer.h"

namespace {

bool SameRecords(const AnmFile& a, const AnmFile& b)
{
    if (a.records.size() != b.records.size())
        return false;
    for (std::size_t i = 0; i < a.records.size(); ++i) {
        const AnmRecord& x = a.records[i];
        const AnmRecord& y = b.records[i];
        if (x.image != y.image || x.name != y.name || x.mirrorWidth != y.mirrorWidth ||
            !(a.infos.at(x.info) == b.infos.at(y.info)))
            return false;
    }
    return true;
}

// Plays are bounded: a record of a million frames at 1 fps would otherwise take as many updates.
constexpr int kUpdatesPerRecord = 12;
constexpr std::size_t kMaxRecordsPlayed = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnmFile file;
    std::string error;
    if (!ParseAnmFile(data, size, file, &error)) {
        if (error.empty() || !file.records.empty())
            std::abort();
        return 0;
    }
    for (const AnmFrameInfo& info : file.infos) {
        for (const AnmFrame& frame : info.frames) {
            if (frame.w < 0 || frame.h < 0 || (frame.mirrored && frame.w == 0))
                std::abort();
        }
    }
    std::string bytes;
    if (AnmTool::EncodeAnm(file, &bytes)) {
        AnmFile again;
        if (!ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), again) ||
            !SameRecords(file, again))
            std::abort();
    }

    KCAnimController anim(nullptr);
    if (!anim.LoadBytes(data, size, "fuzz"))
        std::abort();
    const float step = size > 0 ? static_cast<float>(data[0] % 64) / 64.0f : 0.1f;
    for (std::size_t i = 0; i < file.records.size() && i < kMaxRecordsPlayed; ++i) {
        const AnmRecord& record = anim.GetFile()->records[i];
        // Every record with a name plays (an empty name never does).
        if (anim.PlayByName(record.name, i % 2 == 1) == record.name.empty())
            std::abort();
        const int count = anim.GetFile()->infos[record.info].frameCount;
        anim.GotoFrame(static_cast<int>(i) % (count + 2) - 1);
        anim.SetPositionDriven(i % 3 == 2);
        anim.SetPositionFraction(static_cast<float>(i % 5) / 4.0f);
        for (int u = 0; u < kUpdatesPerRecord; ++u) {
            bool done = false;
            anim.Update(step, &done);
            if (const AnmFrame* frame = anim.GetCurrentFrame()) {
                const AnmFrameInfo* info = anim.GetCurrentInfo();
                if (frame < info->frames.data() || frame >= info->frames.data() + info->frames.size())
                    std::abort();
            }
        }
        anim.PlayVariant(record.name.substr(0, record.name.size() > 2 ? record.name.size() - 2 : 0));
        anim.Stop();
    }
    return 0;
}
