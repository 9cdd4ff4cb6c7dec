// The main loop's work for the remote channels: the command service (parse queued lines, push
// the replies) and the transmit service (start sending what the FIFOs hold).
#pragma once

class Commands;
class ScpiParser;

// Called with a channel's parser before each of its lines is parsed, for the commands that act
// on the parser of the channel being served; none until start-up sets it.
void setParserBinding(void (*bind)(ScpiParser& parser));

// Every channel in registration order. A channel whose earlier reply is still going out is not
// served; its lines wait in its queue. The replies of all lines served in one pass go out
// together, in order.
void serviceRemoteCommands(Commands& commands);
// Every open channel whose FIFO holds unsent bytes.
void serviceRemoteTransmit();
