// The observers and the update and retrieve functions attached to the parameters.
#include "ParseTable.h"

#include "AppDatabase.h"
#include "ParameterObservers.h"
#include "UpdFunctions.h"

namespace {

// One observer per bound setting, named after it.
ScreensaverStateObserver screensaverstateobserver;
// These objects live until the program ends, so the pointers that assignObservers hands out stay
// valid for as long as the parameters can notify.
ScreensaverTimeObserver screensavertimeobserver;
SystBootloaderEventObserver systbootloadereventobserver;
SourPeriodicObserver sourperiodicobserver;
SourClockObserver sourclockobserver;
SourClockModeObserver sourclockmodeobserver;
TriggerSourceObserver triggersourceobserver;
TriggerEdgeObserver triggeredgeobserver;
DPModeObserver dpmodeobserver;
// From here on one observer object serves all channels, because the parameter it is attached to
// carries the channel dimension itself.
ChannelModeObserver channelmodeobserver;
ChannelPeriodicObserver channelperiodicobserver;
ChannelInvertOutputObserver channelinvertoutputobserver;
ChannelClockFrequencyObserver channelclockfrequencyobserver;
ChannelClockPhaseObserver channelclockphaseobserver;
ChannelClockDutyObserver channelclockdutyobserver;
ChannelPulseDelayObserver channelpulsedelayobserver;
ChannelPulsePulseObserver channelpulsepulseobserver;
ChannelPulsePauseObserver channelpulsepauseobserver;
ChannelDpulseDelayObserver channeldpulsedelayobserver;
// The matching parameter has a channel and a pulse dimension, and this single object is still the
// observer for all of its values.
ChannelDpulsePulseObserver channeldpulsepulseobserver;
ChannelDpulsePauseObserver channeldpulsepauseobserver;
ChannelUartBitsObserver channeluartbitsobserver;
ChannelUartStopBitsObserver channeluartstopbitsobserver;
ChannelUartBpsObserver channeluartbpsobserver;
ChannelUartCrcObserver channeluartcrcobserver;
ChannelUartStringObserver channeluartstringobserver;
ChannelBitstreamTBitObserver channelbitstreamtbitobserver;
ChannelBitstreamStringObserver channelbitstreamstringobserver;
ChannelPulsetrainDurationsObserver channelpulsetraindurationsobserver;
ChannelNumberValueObserver channelnumbervalueobserver;
ChannelNumberBitsObserver channelnumberbitsobserver;
ChannelNumberLsbFirstObserver channelnumberlsbfirstobserver;
ChannelNumberTBitObserver channelnumbertbitobserver;
ChannelPWMFrequencyObserver channelpwmfrequencyobserver;
ChannelPWMPhaseObserver channelpwmphaseobserver;

} // namespace

// Two kinds of hook are attached here. An update function runs before a value is stored and can
// keep it from being stored, while an observer is told afterwards. The database must outlive the
// parameters' use of it, since it is passed as a raw context pointer.
void ParseTable::assignObservers(AppDatabase* database) {
    save.setUpdateFunction(UPD::updateSave, database);
    recall.setUpdateFunction(UPD::updateRecall, database);
    preset.setUpdateFunction(UPD::updatePreset, database);
    // A read asks this function first. The stored text or the default is the answer only when the
    // function supplies none.
    waveforminfo.setRetrieveFunction(UPD::retrieveWaveformInfo, database);
    // When this function returns true, the scalar write path does not store the new state. The
    // null context means that the function gets no database.
    sourstate.setUpdateFunction(UPD::updateSourState, nullptr);
    // An event holds no value, so its update function is where the action happens, and the
    // function's result does not stop the observers from being notified.
    sourgenerate.setUpdateFunction(UPD::updateSourGenerate, nullptr);
    sourrun.setUpdateFunction(UPD::updateSourRun, nullptr);
    sourstop.setUpdateFunction(UPD::updateSourStop, nullptr);
    bustrigger.setUpdateFunction(UPD::updateBusTrigger, nullptr);
    usertrigger.setUpdateFunction(UPD::updateUserTrigger, nullptr);
    armtrigger.setUpdateFunction(UPD::updateArmTrigger, nullptr);
    // The actual clock is asked for on each read instead of being copied into the parameter, so it
    // cannot become stale.
    sourclockact.setRetrieveFunction(UPD::retrieveSourClockAct, nullptr);
    usbresource.setRetrieveFunction(UPD::retrieveUsbResourceString, nullptr);
    dpdata.setUpdateFunction(UPD::updateDPData, database);

    // The pair type converts the different parameter and observer classes to their base pointers.
    // The first row uses the database itself as the observer, and the boot loader event has no
    // update function here, so its observer is what reacts to it.
    const std::pair<Parameter*, ParameterObserver*> observers[] = {
        {&infodebuglevel, database},
        {&systbootloaderevent, &systbootloadereventobserver},
        {&screensaverstate, &screensaverstateobserver},
        {&screensavertime, &screensavertimeobserver},
        {&sourperiodicstate, &sourperiodicobserver},
        {&sourclock, &sourclockobserver},
        {&sourclockmode, &sourclockmodeobserver},
        {&triggersource, &triggersourceobserver},
        {&triggeredge, &triggeredgeobserver},
        {&dpmode, &dpmodeobserver},
        {&chanmode, &channelmodeobserver},
        {&chanperiodicstate, &channelperiodicobserver},
        {&chaninvertoutputstate, &channelinvertoutputobserver},
        {&chanclockfrequency, &channelclockfrequencyobserver},
        {&chanclockphase, &channelclockphaseobserver},
        {&chanclockduty, &channelclockdutyobserver},
        {&chanpulsedelay, &channelpulsedelayobserver},
        {&chanpulsepulse, &channelpulsepulseobserver},
        {&chanpulsepause, &channelpulsepauseobserver},
        {&chandpulsedelay, &channeldpulsedelayobserver},
        {&chandpulsepulse, &channeldpulsepulseobserver},
        {&chandpulsepause, &channeldpulsepauseobserver},
        {&chanuartbits, &channeluartbitsobserver},
        {&chanuartstopbits, &channeluartstopbitsobserver},
        {&chanuartbps, &channeluartbpsobserver},
        {&chanuartcrc, &channeluartcrcobserver},
        {&chanuartstring, &channeluartstringobserver},
        {&chanbitstreamtbit, &channelbitstreamtbitobserver},
        {&chanbitstreamstring, &channelbitstreamstringobserver},
        {&chanpulsetraindurations, &channelpulsetraindurationsobserver},
        {&channumbervalue, &channelnumbervalueobserver},
        {&channumberbits, &channelnumberbitsobserver},
        {&channumberlsbfirststate, &channelnumberlsbfirstobserver},
        {&channumbertbit, &channelnumbertbitobserver},
        {&chanpwmfrequency, &channelpwmfrequencyobserver},
        {&chanpwmphase, &channelpwmphaseobserver},
    };
    // The array is needed only while this loop runs, because addObserver receives the observer
    // pointer and not the row.
    for (const auto& [parameter, observer] : observers) {
        parameter->addObserver(observer);
    }
}
