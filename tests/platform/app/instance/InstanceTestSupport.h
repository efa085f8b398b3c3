#pragma once

#include <SupportDefs.h>

#include <string>

// What the roster tests and their peer application (instance_peer) agree on.
constexpr char kPeerSignature[] = "application/x-vnd.Vexo-InstancePeer";
// The file the peer writes its events to.
constexpr char kPeerLogVariable[] = "VEXO_PEER_LOG";

// Logged with its "text" like any message.
constexpr uint32 kEchoCode = 'echo';
// Launch another instance of the peer with the message in "initial"; with the bool
// "ends_at_once", one that ends before it runs.
constexpr uint32 kLaunchCommand = 'lnch';
// Set for an instance that is to end before it runs.
constexpr char kPeerEndsAtOnceVariable[] = "VEXO_PEER_ENDS_AT_ONCE";
// Log the teams of the running peers.
constexpr uint32 kListCommand = 'list';
// Send kEchoCode with "text" to the application "signature".
constexpr uint32 kSendCommand = 'send';

// A message code as its four characters.
inline std::string CodeText(uint32 code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}
