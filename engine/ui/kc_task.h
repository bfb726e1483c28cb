#pragma once

// A piece of work a widget runs on an event (the mouse entering or leaving it). Not owned by the widget.
class KCTask {
public:
    virtual ~KCTask() = default;
    virtual void Run() = 0;
};
