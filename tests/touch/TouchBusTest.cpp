// The touch controller shares I2C1 with the EEPROM: a touch during a save must neither break
// into the save's transfers nor be lost.
#include "AppDatabase.h"
#include "CommandTableBindings.h"
#include "FPGA.h"
#include "ParseTable.h"
#include "SignalGeneration.h"
#include "TouchFixture.h"
#include "TouchPanel.h"

namespace {

using sim::kMillisecond;
using sim::TouchAction;
using T = Touchscreen;

class TouchDuringSave : public TouchFixture {
protected:
    void SetUp() override {
        TouchFixture::SetUp();
        ASSERT_TRUE(FPGA::init());
        SignalGeneration::initialize();
        initCommandTable(&database);
        database.initialize();
        tp_init();
    }

    AppDatabase database;
};

TEST_F(TouchDuringSave, SaveIsUndisturbedAndTheTouchIsReadAfterIt) {
    database.save();
    // Copied, because the second save appends its page writes to the board's list.
    const std::vector<sim::At24::PageWrite> firstSave = board().eeprom().pageWrites();
    const auto savedImage = board().eeprom().contents();
    ASSERT_FALSE(firstSave.empty());

    // The finger goes down and stays down, so the controller keeps reporting throughout the second
    // save.
    board().touch({{TouchAction::Press, 430, 100}});
    const sim::Nanos start = board().cpu().now();
    database.save();
    const sim::Nanos took = board().cpu().now() - start;
    ASSERT_GT(took, 5 * sim::Ft6336::kReportPeriod) << "the save outlasts several reports";

    EXPECT_GE(controller().reports(), took / sim::Ft6336::kReportPeriod);
    EXPECT_EQ(controller().registerReads(), 0u) << "no touch read inside the save";
    const std::vector<sim::At24::PageWrite>& writes = board().eeprom().pageWrites();
    // The second save must repeat the first one write for write: the list is twice as long, and
    // its second half equals the first.
    ASSERT_EQ(writes.size(), 2 * firstSave.size());
    EXPECT_TRUE(std::equal(firstSave.begin(), firstSave.end(), writes.begin() + firstSave.size()));
    EXPECT_EQ(board().eeprom().contents(), savedImage);
    EXPECT_EQ(consoleCount("Error"), 0u) << console();

    unsigned long x = 0;
    unsigned long y = 0;
    // The first pass of the main loop after the save still finds the press, at the point where the
    // finger went down.
    EXPECT_EQ(T::tapDetect(&x, &y), T::TAP_PRESS);
    EXPECT_EQ(x, 430u);
    EXPECT_EQ(y, 100u);
}

} // namespace
