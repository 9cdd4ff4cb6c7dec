// The command table bound to the rest of the instrument.
#include "CommandTableBindings.h"

#include "CommonCommands.h"
#include "GenerationPass.h"
#include "ParseTable.h"
#include "RemoteService.h"
#include "SettingBindings.h"

Commands& initCommandTable(AppDatabase* database) {
    Commands& commands = ParseTable::init(database);
    bindSettings(database);
    setParserBinding(ParseTable::bindFormat);
    CMD::setPendingOperations(GenerationPass::runPending);
    return commands;
}
