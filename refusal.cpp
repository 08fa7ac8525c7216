// The texts of a refused file. A missing datafile and a damaged map file keep
// the texts they always had; every other cause is named on the first line.
#include "refusal.h"

#include <string.h>

namespace {

struct KindText {
    const char *noun, *Noun;  // in the middle and at the start of a line
    const char *second_line;  // before the quoted name
};

const KindText KINDS[] = {
    {"map file", "Map file", "Could not read"},
    {"datafile", "Datafile", "Error loading"},
    {"database", "Database", "Could not read"},
};

std::string cause_text(const FileCause &why, const KindText &k) {
    switch (why.cause) {
    case CAUSE_MISSING: return std::string("Missing ") + k.noun;
    case CAUSE_UNREADABLE: return std::string("Unreadable ") + k.noun + " (" + strerror(why.error) + ")";
    case CAUSE_NOT_REGULAR: return std::string(k.Noun) + " is not a regular file";
    case CAUSE_PROTECTED: return std::string("Damaged or password-protected ") + k.noun;
    case CAUSE_TOO_LARGE: return std::string(k.Noun) + " is too large";
    case CAUSE_WRONG: return std::string("Wrong ") + k.noun;
    default: return std::string("Damaged ") + k.noun;
    }
}

}  // namespace

std::string refusal_box(const char *filename, const FileCause &why, FileKind kind) {
    const KindText &k = KINDS[kind];
    return cause_text(why, k) + "!!\n" + k.second_line + " '" + filename + "'";
}

std::string refusal_log(const char *filename, const FileCause &why, FileKind kind) {
    return "*** " + cause_text(why, KINDS[kind]) + " '" + filename + "'";
}
