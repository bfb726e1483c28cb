#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KCItem;

// What a status indicator reads of the client or worker it stands above.
class KIStatSrc {
public:
    virtual ~KIStatSrc() = default;
    // In play: a client serving a visit, a worker that is not idle.
    virtual bool IsActive() = 0;
    // Occupied: a thinking client; a broken or working worker.
    virtual bool IsBusy() = 0;
    virtual bool IsAlert() = 0;
    // The meter's value 0..100; false when there is none.
    virtual bool GetValue(float* out) = 0;
    // The picture of the bubble's production part; false when there is none.
    virtual bool GetText(std::string* out) = 0;
    // The bubble's icon.
    virtual bool GetIcon(std::string* out) = 0;
    // The source's product (workers).
    virtual bool GetProduct(std::string* out) = 0;
    // Everything IsActive, GetText and GetIcon answer from, in one number: while it stays the same, so do their
    // answers, and a bubble need not ask them again. False when the source has no such number (then it is asked).
    virtual bool GetStatusKey(std::uint64_t* /*out*/) { return false; }

    // What an indicator reads besides the source's state, text and icon.
    enum Reads : unsigned {
        kReadsState = 0,
        // The heroine's hands (a bubble lights up while she carries its product).
        kReadsHands = 1,
        // The value (a meter).
        kReadsValue = 2,
    };
    // The indicators bound to the source. They may sleep out of the items' walk while what they read of it
    // stands: every change of its state wakes them, a write of its value the meters whose show it changes, a
    // change of the heroine's hands the bubbles (status_source.cpp). Binding again (a placement read twice) adds
    // nothing.
    void AddFollower(KCItem* follower, unsigned reads);
    void WakeFollowers() const;
    // The value was written: wakes the followers that read it, except those that show the same for it (WatchValue).
    // Written every step by a waiting client or a working cook, mostly within what every follower shows the same
    // for.
    void ValueWritten(float value) const
    {
        if (!(value >= mQuietLow && value <= mQuietHigh))
            WakeValueReaders(value);
    }
    // The follower, going to sleep, shows the same for every value in [low, high]: a write within it leaves it
    // asleep. An empty range (low > high, or a limit that is not a number) wakes it at every write.
    void WatchValue(const KCItem* follower, float low, float high);
    void WakeHandReaders() const;
    // Counts the calls of WakeFollowers and WakeHandReaders: a follower that runs anyway learns by it whether what it
    // reads may have changed since it last looked.
    std::uint32_t FollowerWakes() const { return mFollowerWakes; }

protected:
    // A key of a few flags (below 1 << 5) and a text of at most seven characters; false for a longer text.
    static bool MakeStatusKey(unsigned flags, std::string_view text, std::uint64_t* out)
    {
        if (text.size() > 7 || flags >= (1u << 5))
            return false;
        std::uint64_t key = flags | (static_cast<std::uint64_t>(text.size()) << 5);
        for (std::size_t i = 0; i < text.size(); ++i)
            key |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * (i + 1));
        *out = key;
        return true;
    }

private:
    struct Follower {
        KCItem* item;
        unsigned reads;
        // The values a write of which leaves it asleep (WatchValue).
        float low;
        float high;
    };
    void WakeValueReaders(float value) const;
    // The values within every follower's range of WatchValue (empty while any has none).
    void NoteQuietRange();

    std::vector<Follower> mFollowers;
    float mQuietLow = 0.0f;
    float mQuietHigh = -1.0f;
    mutable std::uint32_t mFollowerWakes = 0;
};
