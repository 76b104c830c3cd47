#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Numbers the "misc" labels that a comparison's code jumps to; they run on
// through one compilation.
class ComparisonLabels {
public:
    int Next() { return ++last_; }

private:
    int last_ = 0;
};

// Folding of an operator whose operands are all constants.
struct FoldResult {
    std::int32_t Value = 0;
    const char* Error = nullptr;  // the compile error text when the fold is impossible
};

using FoldFunction = FoldResult (*)(std::int32_t a, std::int32_t b);
// Writes the operator's code for the second operand text x (EAX holds the first).
using OperatorEmitter = std::string (*)(ComparisonLabels& labels, std::string_view x);

struct OperatorRule {
    std::string_view Operator;  // the operator text of the pattern
    int Arity = 2;              // 1: "op~", 2: "~op~"
    FoldFunction Fold = nullptr;
    OperatorEmitter Emit = nullptr;  // none: the operator works on constants only
    OperatorEmitter EmitSwapped = nullptr;
};

// The operators in the order they are tried: earlier rows bind more loosely.
std::vector<OperatorRule> MakeOperatorTable();

}  // namespace tarn
