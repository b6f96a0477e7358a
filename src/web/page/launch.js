// Drawings opened with the installed page from the file manager (the manifest's file handler for
// .jww): the browser hands them to the page's launch queue as file handles, and they are listed,
// ready for 変換, as files dropped on the page are. Files that are not .jww are passed over as a
// drop passes them over.
'use strict';

function takeLaunchedDrawings(list) {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async (launch) => {
    const found = [];
    for (const handle of launch.files || []) {
      if (handle.kind !== 'file' || !/\.jww$/i.test(handle.name)) continue;
      try {
        found.push({ file: await handle.getFile(), path: handle.name, dir: null });
      } catch (e) {
        // Gone, or not to be read, since it was opened: nothing to list.
      }
    }
    if (found.length > 0) list(found);
  });
}
