#pragma once

#include "UsbipSession.h"

#include <vector>

// A configuration with USBTMC's three endpoints and a bulk pair, for a session to check URBs
// against.
inline const std::vector<uint8_t> kTestConfiguration = {
    9, 2, 62,   0, 2,  1,    0, 0xC0, 50, //
    9, 4, 0,    0, 3,  0xFE, 3, 1,    0,  //
    7, 5, 0x84, 3, 2,  0,    1,           //
    7, 5, 0x01, 2, 64, 0,    0,           //
    7, 5, 0x81, 2, 64, 0,    0,           //
    9, 4, 1,    0, 2,  0x0A, 0, 0,    0,  //
    7, 5, 0x02, 2, 64, 0,    0,           //
    7, 5, 0x82, 2, 64, 0,    0,           //
};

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
