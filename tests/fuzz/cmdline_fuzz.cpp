// Arbitrary bytes as the command line of `play`: one word per line, host
// options ("--...") among them. The host options are parsed as the host's
// main parses them (--input-text scripts included, their events delivered to
// the program), and the words left over become the DOS command tail of a
// whole run of the program on a machine built as the options ask. The
// directory that drive C: shows holds two small animations to name.
//
// Beyond the sanitizers: a bad command line is a message, never a crash; a
// run ends (the host breaks it after a number of input polls), and every
// path out of the program gives back its expanded memory and deletes its
// swap file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/CommandTail.h"
#include "host/lib/InputScript.h"
#include "host/lib/Options.h"
#include "machine/Machine.h"
#include "play/core/Player.h"
#include "play/top/Startup.h"
#include "tests/fuzz/FuzzMachine.h"
#include "tools/lib/AnimWriter.h"
#include "tools/lib/SamplePictures.h"

namespace {

// Input polls before the host breaks a run: a few frames of each pass.
constexpr int POLLS_PER_RUN = 40;
constexpr int64_t MOST_NANOS = 2'000'000'000;
// Machines kept for the configurations the options asked for.
constexpr size_t MACHINES_KEPT = 8;

std::vector<std::string> Words(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      words.emplace_back();
    else
      words.back().push_back(char(data[i]));
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// What tells two machines apart; time and date are fixed for the fuzzer.
std::string ConfigKey(const machine::MachineConfig& c) {
  return std::to_string(int(c.cpu)) + "/" + std::to_string(c.conventionalKb) + "/" + std::to_string(c.emsKb) + "/" +
         std::to_string(c.emsMajor) + "." + std::to_string(c.emsMinor) + "/" + c.adapter + "/" +
         std::to_string(c.vramKb) + "/" + std::to_string(c.vesaGranularityKb) + "/" + (c.mono ? "mono" : "colour");
}

// Encoded once per process: a new machine is made whenever the options ask for another.
void WriteSample(fuzzing::FuzzMachine& fuzz, const std::string& name, uint16_t width, uint16_t height,
                 unsigned frames) {
  static std::map<std::string, std::vector<uint8_t>> encoded;
  auto found = encoded.find(name);
  if (found == encoded.end()) {
    tools::WriteResult written = tools::writeAnimation(tools::cartoonFrames(width, height, frames, 5));
    if (!written.ok()) std::abort();
    found = encoded.emplace(name, std::move(written.file)).first;
  }
  fuzz.writeFile(name, found->second.data(), found->second.size());
}

std::unique_ptr<fuzzing::FuzzMachine> MakeMachine(machine::MachineConfig config) {
  config.time = machine::TimeMode::Virtual;
  config.date.reset();
  config.startTimeOfDayNanos = int64_t(9) * 3600 * 1'000'000'000;
  auto fuzz = std::make_unique<fuzzing::FuzzMachine>(config);
  WriteSample(*fuzz, "A.FLC", 48, 32, 3);
  WriteSample(*fuzz, "WIDE.FLC", 640, 24, 2);
  fuzz->keep();
  return fuzz;
}

fuzzing::FuzzMachine& MachineFor(const machine::MachineConfig& config) {
  static std::map<std::string, std::unique_ptr<fuzzing::FuzzMachine>> machines;
  std::string key = ConfigKey(config);
  auto found = machines.find(key);
  if (found != machines.end()) return *found->second;
  if (machines.size() >= MACHINES_KEPT) machines.erase(machines.begin());
  return *machines.emplace(key, MakeMachine(config)).first->second;
}

// Host paths (words with a "/") outside the machine's directory would reach
// the host's own files through a drive mapped to their folder: they are kept
// inside it, with no way up.
void KeepInside(std::vector<std::string>& words, const std::string& directory) {
  for (std::string& w : words) {
    if (w.find('/') == std::string::npos) continue;
    for (size_t at; (at = w.find("..")) != std::string::npos;) w.replace(at, 2, "__");
    if (w[0] == '/' && w.compare(0, directory.size() + 1, directory + "/") != 0) w = directory + w;
  }
}

void Deliver(testing_support::FakeHost& host, const std::vector<host::ScriptedEvent>& events) {
  for (const host::ScriptedEvent& e : events) {
    if (e.when == host::ScriptedEvent::When::AfterFrame)
      host.keysAfterFrame[int(e.value)].push_back(e.event);
    else
      host.events.push_back(e.event);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::ParseResult parsed = host::parseOptions(host::Program::Play, Words(data, size));
  if (!parsed.error.empty()) return 0;
  host::Options& options = parsed.options;
  if (options.help || options.version) {
    if (host::helpText(host::Program::Play).empty()) std::abort();
    return 0;
  }
  std::vector<host::ScriptedEvent> events;
  if (!options.inputText.empty()) {
    host::InputScriptParse script = host::parseInputScript(options.inputText, "--input-text item", ';');
    if (!script.error.empty()) return 0;
    events = std::move(script.events);
  }

  fuzzing::FuzzMachine& fuzz = MachineFor(options.machine);
  fuzz.reset();
  Deliver(fuzz.host, events);
  fuzz.bound(POLLS_PER_RUN, MOST_NANOS);

  KeepInside(options.dosArgs, fuzz.directory());
  host::CommandTail tail = host::buildCommandTail(options.dosArgs, fuzz.m.files, fuzz.directory());
  if (!tail.error.empty()) return 0;  // the host's own message
  machine::Machine& m = fuzz.m;
  m.run("C:\\PLAY.EXE", tail.tail, play::ImageLayout::TOTAL_PARAS,
        [&](const machine::Process& process) { play::ProcessEntry(m, process); });
  fuzz.host.breakAtPoll = 0;
  if (m.ems.openHandles() != 0) {
    std::fprintf(stderr, "the run ended holding expanded memory\n");
    std::abort();
  }
  if (fuzz.madeFiles()) {
    std::fprintf(stderr, "the run ended leaving a file behind (its swap file?)\n");
    std::abort();
  }
  return 0;
}
