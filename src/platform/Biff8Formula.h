#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessarium {

// The formulas Biff8Workbook stores: the text parsed into tokens, the tokens as BIFF8 formula bytes, and the
// result computed for the cached value. Supported are A1 references (with optional $), the binary operators
// + - * / between references or SUM calls, and SUM(arguments) over references and ranges (A1:B7). Rows and
// columns are 0-based here. Every failure throws PlatformError.

struct FormulaToken {
    enum Kind : uint8_t { Ref, Area, Add, Sub, Mul, Div, Sum } kind;
    bool referenceClass = false;                 // SUM arguments are references, operands of + - * / values
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    bool absRow1 = false, absColumn1 = false, absRow2 = false, absColumn2 = false;
    int arguments = 0;                           // of Sum
};

// The tokens in reverse Polish order, as BIFF8 stores them.
struct Formula {
    std::vector<FormulaToken> tokens;
};

// Parses a text starting with "=".
Formula ParseFormula(const std::string& text);

// The token bytes of the formula (the rgce of the FORMULA record); refuses what BIFF8 cannot store.
std::string EncodeFormula(const Formula& formula);

// A formula's value: a number, or one of the error codes as BIFF8 stores them.
struct FormulaResult {
    bool error = false;
    uint8_t code = 0;
    double number = 0;
};

// What a formula sees of one cell of its sheet.
struct FormulaCell {
    enum class Kind : uint8_t { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    double number = 0;                  // of Number
    const std::string* text = nullptr;  // of Text
    const Formula* formula = nullptr;   // of Formula
};

// Computes the results of the formulas of one sheet (formulas refer to their own sheet only) the way Excel
// does: an empty cell counts as 0, a text must read as a number, SUM over a range skips texts and empty cells,
// errors carry through, and a circular reference counts as 0. Results are remembered, so every formula is
// computed once however many others refer to it.
class FormulaEvaluator {
public:
    using CellLookup = std::function<FormulaCell(int row, int column)>;
    explicit FormulaEvaluator(CellLookup cell) : cell_(std::move(cell)) {}

    // The result of the formula in the cell; 0 for a cell without a formula.
    FormulaResult Evaluate(int row, int column) { return Evaluate(row, column, 0); }

private:
    struct Operand;
    FormulaResult Evaluate(int row, int column, int depth);
    FormulaResult Run(const Formula& formula, int depth);
    FormulaResult ValueOf(const Operand& operand, int depth);
    FormulaResult CellValue(int row, int column, int depth);
    FormulaResult Sum(const std::vector<Operand>& arguments, int depth);

    CellLookup cell_;
    std::unordered_map<uint64_t, FormulaResult> memo_;
    std::unordered_map<uint64_t, bool> busy_;
};

}  // namespace tessarium
