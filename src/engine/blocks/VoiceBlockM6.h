#pragma once

#include "PassiveBlock.h"

// Passive voice block with input ports 0..12 and one output.
class VoiceBlockM6 : public PassiveBlock<13> {};
