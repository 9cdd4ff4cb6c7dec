// The observers and the update and retrieve functions attached to the parameters.
#include "ParseTable.h"

#include "AppDatabase.h"
#include "UpdFunctions.h"

ScreensaverStateObserver ParseTable::screensaverstateobserver;
ScreensaverTimeObserver ParseTable::screensavertimeobserver;
SystBootloaderEventObserver ParseTable::systbootloadereventobserver;
SourPeriodicObserver ParseTable::sourperiodicobserver;
SourClockObserver ParseTable::sourclockobserver;
SourClockModeObserver ParseTable::sourclockmodeobserver;
TriggerSourceObserver ParseTable::triggersourceobserver;
TriggerEdgeObserver ParseTable::triggeredgeobserver;
DPModeObserver ParseTable::dpmodeobserver;
ChannelModeObserver ParseTable::channelmodeobserver;
ChannelPeriodicObserver ParseTable::channelperiodicobserver;
ChannelInvertOutputObserver ParseTable::channelinvertoutputobserver;
ChannelClockFrequencyObserver ParseTable::channelclockfrequencyobserver;
ChannelClockPhaseObserver ParseTable::channelclockphaseobserver;
ChannelClockDutyObserver ParseTable::channelclockdutyobserver;
ChannelPulseDelayObserver ParseTable::channelpulsedelayobserver;
ChannelPulsePulseObserver ParseTable::channelpulsepulseobserver;
ChannelPulsePauseObserver ParseTable::channelpulsepauseobserver;
ChannelDpulseDelayObserver ParseTable::channeldpulsedelayobserver;
ChannelDpulsePulseObserver ParseTable::channeldpulsepulseobserver;
ChannelDpulsePauseObserver ParseTable::channeldpulsepauseobserver;
ChannelUartBitsObserver ParseTable::channeluartbitsobserver;
ChannelUartStopBitsObserver ParseTable::channeluartstopbitsobserver;
ChannelUartBpsObserver ParseTable::channeluartbpsobserver;
ChannelUartCrcObserver ParseTable::channeluartcrcobserver;
ChannelUartStringObserver ParseTable::channeluartstringobserver;
ChannelBitstreamTBitObserver ParseTable::channelbitstreamtbitobserver;
ChannelBitstreamStringObserver ParseTable::channelbitstreamstringobserver;
ChannelPulsetrainDurationsObserver ParseTable::channelpulsetraindurationsobserver;
ChannelNumberValueObserver ParseTable::channelnumbervalueobserver;
ChannelNumberBitsObserver ParseTable::channelnumberbitsobserver;
ChannelNumberLsbFirstObserver ParseTable::channelnumberlsbfirstobserver;
ChannelNumberTBitObserver ParseTable::channelnumbertbitobserver;
ChannelPWMFrequencyObserver ParseTable::channelpwmfrequencyobserver;
ChannelPWMPhaseObserver ParseTable::channelpwmphaseobserver;

void ParseTable::assignObservers(AppDatabase* database) {
    save.setUpdateFunction(UPD::updateSave, database);
    recall.setUpdateFunction(UPD::updateRecall, database);
    preset.setUpdateFunction(UPD::updatePreset, database);
    waveforminfo.setRetrieveFunction(UPD::retrieveWaveformInfo, database);
    sourstate.setUpdateFunction(UPD::updateSourState, nullptr);
    sourgenerate.setUpdateFunction(UPD::updateSourGenerate, nullptr);
    sourrun.setUpdateFunction(UPD::updateSourRun, nullptr);
    sourstop.setUpdateFunction(UPD::updateSourStop, nullptr);
    bustrigger.setUpdateFunction(UPD::updateBusTrigger, nullptr);
    usertrigger.setUpdateFunction(UPD::updateUserTrigger, nullptr);
    armtrigger.setUpdateFunction(UPD::updateArmTrigger, nullptr);
    sourclockact.setRetrieveFunction(UPD::retrieveSourClockAct, nullptr);
    usbresource.setRetrieveFunction(UPD::retrieveUsbResourceString, nullptr);
    dpdata.setUpdateFunction(UPD::updateDPData, database);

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
    for (const auto& [parameter, observer] : observers) {
        parameter->addObserver(observer);
    }
}
