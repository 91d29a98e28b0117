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
