#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace tavrin {

// The web processes of the hosted pages, and what a closed page gives back. Every page runs in
// one web context, made once, whose pool keeps no spare web process once the last page of a
// process has closed (WebKit's own default keeps such processes for later pages, about 40 MB
// each, and a window's page leaves two). When a page has closed, the heap it freed in this
// process is handed back to the system once the closing is over. Main thread only.
class PageProcesses {
public:
    // The context every hosted page is made in (not owned).
    static WebKitWebContext* context();
    // A page has closed: gives freed heap back to the system a moment later (several closes
    // in a row give it back once).
    static void pageClosed();
};

}  // namespace tavrin
