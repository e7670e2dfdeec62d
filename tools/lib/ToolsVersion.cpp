// The tools library; its parts live beside this file.
namespace tools {
const char* toolsVersion() { return "0.6"; }
}  // namespace tools
