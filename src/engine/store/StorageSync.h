#pragma once

namespace lr::storage {

/// Hands every committed write to lasting storage now, for moments when the program may not
/// get another turn (the page hidden or closed, the app sent to the background). On the
/// desktop a commit is on the disk when it returns, so there is nothing left to do; in a page
/// the store's files live in memory and reach the browser's storage (IndexedDB) a moment
/// after each commit, and this starts that at once. Main thread only.
void flushNow();

}  // namespace lr::storage
