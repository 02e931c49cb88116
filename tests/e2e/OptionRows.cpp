/*
 * Copies the option tables into strings, so callers need none of Main.h's types.
 */
#include "OptionRows.h"

#include "Main.h"

std::vector<OptionRow> EveryOptionRow()
{
    std::vector<OptionRow> rows;
    auto add = [&](const Option* table) {
        // A null name ends a table; a null table adds no rows.
        for (const Option* o = table; o && o->name; o++)
            rows.push_back({o->name, o->values, o->help, o->brings ? o->brings : ""});
    };
    add(PlainOptions());
    int count = 0;
    const Capability* const* all = Capabilities(&count);
    for (int i = 0; i < count; i++)
        add(all[i]->options);
    return rows;
}
