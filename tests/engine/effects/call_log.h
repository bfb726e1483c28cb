#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/effects/callback_args.h"

// What the recording control function saw, as "id:t" words with t rounded to two places ("3:0.25 1:0").
inline std::string& CallLog()
{
    static std::string log;
    return log;
}

inline int RecordCall(CallBackArgs* args)
{
    char word[32];
    const double t = std::round(static_cast<double>(args->t) * 100.0) / 100.0;
    std::snprintf(word, sizeof word, "%s%d:%g", CallLog().empty() ? "" : " ", args->id, t == 0.0 ? 0.0 : t);
    CallLog() += word;
    return 1;
}
