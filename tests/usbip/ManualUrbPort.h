#pragma once

#include "UsbipSession.h"

#include <vector>

// A URB port that moves nothing: it keeps what was submitted and cancelled, and completes a
// transfer when told to, as the USB host would on its own thread.
class ManualUrbPort : public sim::UrbPort {
public:
    struct Submitted {
        sim::UsbHost::UrbId id = 0;
        sim::UsbTransfer transfer;
        sim::UsbHost::Completion done;
        bool cancelled = false;
    };

    sim::UsbHost::UrbId submit(sim::UsbTransfer transfer, sim::UsbHost::Completion done) override {
        m_submitted.push_back({++m_lastId, std::move(transfer), std::move(done)});
        return m_lastId;
    }
    void cancel(sim::UsbHost::UrbId id) override {
        for (Submitted& submitted : m_submitted) {
            submitted.cancelled |= submitted.id == id;
        }
    }

    std::vector<Submitted>& submitted() { return m_submitted; }
    // Completes the index-th submitted transfer, once.
    void finish(size_t index, const sim::UsbResult& result) {
        sim::UsbHost::Completion done = std::move(m_submitted.at(index).done);
        m_submitted[index].done = nullptr;
        if (done) {
            done(result);
        }
    }

private:
    std::vector<Submitted> m_submitted;
    sim::UsbHost::UrbId m_lastId = 0;
};
