#include "formula/Listing.h"

#include "formula/OpCodes.h"

#include <cstdio>
#include <map>

std::string ListOperations(const TCompiledFormula& formula)
{
    std::map<const long double*, std::string> names;
    for (int i = 0; i < 3; ++i)
        names[formula.VarCells[i]] = "var" + std::to_string(i + 1);
    for (int i = 0; i < 6; ++i)
        names[formula.ParCells[i]] = "par" + std::to_string(i + 1);

    // A cell not seen before is a constant when an operand, a new result when the Res.
    auto operand = [&](const long double* cell) -> std::string {
        if (cell == nullptr)
            return "-";
        auto known = names.find(cell);
        if (known != names.end())
            return known->second;
        char text[64];
        std::snprintf(text, sizeof text, "const(%.21Lg)", *cell);
        return names[cell] = text;
    };

    std::string listing;
    int n = 0;
    for (const TFormulaOp* op = formula.FirstOp; op != nullptr; op = op->Next) {
        ++n;
        const std::string arg1 = operand(op->Arg1), arg2 = operand(op->Arg2);
        std::string res = "-";
        if (op->Res != nullptr) {
            auto known = names.find(op->Res);
            res = known != names.end() ? known->second : (names[op->Res] = "res" + std::to_string(n));
        }
        const std::string name = op->Code < OpCodeCount ? std::string(OpNames[op->Code]) : "code" + std::to_string(op->Code);
        listing += std::to_string(n) + " " + name + " " + arg1 + " " + arg2 + " -> " + res + "\n";
    }
    return listing;
}
