// Once the page has loaded, the service worker that keeps the site for offline use and
// makes it installable as an app. Its address passes the page's Trusted Types policy.
'use strict';

window.addEventListener('load', () => {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const script = window.trustedTypes
    ? window.trustedTypes.createPolicy('service-worker', {
      createScriptURL: (url) => {
        if (url !== 'service-worker.js') throw new TypeError(`not the site's service worker: ${url}`);
        return url;
      },
    }).createScriptURL('service-worker.js')
    : 'service-worker.js';
  navigator.serviceWorker.register(script).catch(() => {
    // Without it the page still works; it is only not kept for offline use.
  });
});

// A new version has taken this page over: loaded at once when the page holds nothing a
// reload would lose, otherwise the user is told and loads it when ready. The first worker,
// taking over a page that it did not serve, brings no new version.
if ('serviceWorker' in navigator) {
  let served = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!served) {
      served = true;
    } else if (!Page.holdsWork()) {
      window.location.reload();
    } else {
      tellOfNewVersion();
    }
  });
}

// Shown, and told through the page's one live region. The script may run before the page is
// parsed, so the button is looked up when the news comes.
function tellOfNewVersion() {
  const notice = document.getElementById('update');
  if (!notice || !notice.hidden) return;
  notice.hidden = false;
  document.getElementById('update-load').addEventListener('click', () => window.location.reload());
  Page.announce(notice.firstChild.textContent.trim());
}
