#pragma once

#include <deque>
#include <optional>
#include <utility>

namespace render
{
// What --undo and --redo walk: the commands of the command line, newest last. Option
// parsing walks it to find an --undo or --redo with nothing to take, before anything
// runs; the run walks it again with what each command did. Like the undo history,
// it keeps only the newest `maxEntries` commands.
template <typename Entry>
class CommandStack
{
public:
    explicit CommandStack (int maxEntries) noexcept
        : limit (maxEntries)
    {}

    // A new command: it can be undone, and nothing undone before it can be redone.
    void push (Entry entry)
    {
        undoable.push_back (std::move (entry));
        redoable.clear();
        while ((int) undoable.size() > limit)
        {
            undoable.pop_front();
            ++forgotten;
        }
    }

    // The newest command not undone yet, now undone; nothing when there is none.
    std::optional<Entry> undo()
    {
        if (undoable.empty())
            return std::nullopt;
        redoable.push_back (std::move (undoable.back()));
        undoable.pop_back();
        return redoable.back();
    }

    // The command the last undo took back, done again; nothing when there is none.
    std::optional<Entry> redo()
    {
        if (redoable.empty())
            return std::nullopt;
        undoable.push_back (std::move (redoable.back()));
        redoable.pop_back();
        return undoable.back();
    }

    // How many old commands were dropped to stay within the limit.
    int numForgotten() const noexcept { return forgotten; }

private:
    int limit;
    std::deque<Entry> undoable;
    std::deque<Entry> redoable;
    int forgotten = 0;
};
} // namespace render
