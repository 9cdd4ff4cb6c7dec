// The command table bound to the rest of the instrument: the observers and the update and
// retrieve functions attached to its parameters, and the FORMat commands' parser.
#include "CommandTableBindings.h"

#include "AppDatabase.h"
#include "ParameterObservers.h"
#include "ParseTable.h"
#include "RemoteService.h"
#include "UpdFunctions.h"

namespace {

// One observer per bound setting, named after it.
ScreensaverStateObserver screensaverstateobserver;
ScreensaverTimeObserver screensavertimeobserver;
SystBootloaderEventObserver systbootloadereventobserver;
SourPeriodicObserver sourperiodicobserver;
SourClockObserver sourclockobserver;
SourClockModeObserver sourclockmodeobserver;
TriggerSourceObserver triggersourceobserver;
TriggerEdgeObserver triggeredgeobserver;
DPModeObserver dpmodeobserver;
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

using PT = ParseTable;

void assignObservers(AppDatabase* database) {
    PT::save.setUpdateFunction(UPD::updateSave, database);
    PT::recall.setUpdateFunction(UPD::updateRecall, database);
    PT::preset.setUpdateFunction(UPD::updatePreset, database);
    PT::waveforminfo.setRetrieveFunction(UPD::retrieveWaveformInfo, database);
    PT::sourstate.setUpdateFunction(UPD::updateSourState, nullptr);
    PT::sourgenerate.setUpdateFunction(UPD::updateSourGenerate, nullptr);
    PT::sourrun.setUpdateFunction(UPD::updateSourRun, nullptr);
    PT::sourstop.setUpdateFunction(UPD::updateSourStop, nullptr);
    PT::bustrigger.setUpdateFunction(UPD::updateBusTrigger, nullptr);
    PT::usertrigger.setUpdateFunction(UPD::updateUserTrigger, nullptr);
    PT::armtrigger.setUpdateFunction(UPD::updateArmTrigger, nullptr);
    PT::sourclockact.setRetrieveFunction(UPD::retrieveSourClockAct, nullptr);
    PT::usbresource.setRetrieveFunction(UPD::retrieveUsbResourceString, nullptr);
    PT::dpdata.setUpdateFunction(UPD::updateDPData, database);

    const std::pair<Parameter*, ParameterObserver*> observers[] = {
        {&PT::infodebuglevel, database},
        {&PT::systbootloaderevent, &systbootloadereventobserver},
        {&PT::screensaverstate, &screensaverstateobserver},
        {&PT::screensavertime, &screensavertimeobserver},
        {&PT::sourperiodicstate, &sourperiodicobserver},
        {&PT::sourclock, &sourclockobserver},
        {&PT::sourclockmode, &sourclockmodeobserver},
        {&PT::triggersource, &triggersourceobserver},
        {&PT::triggeredge, &triggeredgeobserver},
        {&PT::dpmode, &dpmodeobserver},
        {&PT::chanmode, &channelmodeobserver},
        {&PT::chanperiodicstate, &channelperiodicobserver},
        {&PT::chaninvertoutputstate, &channelinvertoutputobserver},
        {&PT::chanclockfrequency, &channelclockfrequencyobserver},
        {&PT::chanclockphase, &channelclockphaseobserver},
        {&PT::chanclockduty, &channelclockdutyobserver},
        {&PT::chanpulsedelay, &channelpulsedelayobserver},
        {&PT::chanpulsepulse, &channelpulsepulseobserver},
        {&PT::chanpulsepause, &channelpulsepauseobserver},
        {&PT::chandpulsedelay, &channeldpulsedelayobserver},
        {&PT::chandpulsepulse, &channeldpulsepulseobserver},
        {&PT::chandpulsepause, &channeldpulsepauseobserver},
        {&PT::chanuartbits, &channeluartbitsobserver},
        {&PT::chanuartstopbits, &channeluartstopbitsobserver},
        {&PT::chanuartbps, &channeluartbpsobserver},
        {&PT::chanuartcrc, &channeluartcrcobserver},
        {&PT::chanuartstring, &channeluartstringobserver},
        {&PT::chanbitstreamtbit, &channelbitstreamtbitobserver},
        {&PT::chanbitstreamstring, &channelbitstreamstringobserver},
        {&PT::chanpulsetraindurations, &channelpulsetraindurationsobserver},
        {&PT::channumbervalue, &channelnumbervalueobserver},
        {&PT::channumberbits, &channelnumberbitsobserver},
        {&PT::channumberlsbfirststate, &channelnumberlsbfirstobserver},
        {&PT::channumbertbit, &channelnumbertbitobserver},
        {&PT::chanpwmfrequency, &channelpwmfrequencyobserver},
        {&PT::chanpwmphase, &channelpwmphaseobserver},
    };
    for (const auto& [parameter, observer] : observers) {
        parameter->addObserver(observer);
    }
}

} // namespace

Commands& initCommandTable(AppDatabase* database) {
    Commands& commands = ParseTable::init(database);
    assignObservers(database);
    setParserBinding(ParseTable::bindFormat);
    return commands;
}
