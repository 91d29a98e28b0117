// The site as hosts deliver it, in headless Chromium: what a first visit transfers, a new
// version reaching the users of hosts that cache differently, and the places where the
// program cannot run (opened from a folder, a browser without WebAssembly). Run with
// `node --test`; EC_SITE names the site (build-web/site).
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const { Browser, Page: Tab } = require('../../scripts/web/chromium.js');
const { Site, User, SITE } = require('../../scripts/web/session.js');
const { serve } = require('../../scripts/serve-web');

function stopServer(server) {
  return new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
}

// Until `expression` is true on the page, through the reloads it may go through meanwhile.
async function until(user, expression, what, timeoutMs = 15000) {
  const started = Date.now();
  for (;;) {
    try {
      if (await user.evaluate(expression)) return;
    } catch {
      // The page was between documents.
    }
    if (Date.now() - started > timeoutMs) assert.fail(`${what} within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const controlled = "navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)";

test('the first visit: at most 130 KiB, the install icons left until asked for, the font covering the page', async () => {
  const sent = new Map();
  const { server, url } = await serve(SITE, 0, {
    log: (request, status, bytes) => sent.set(request.url, (sent.get(request.url) || 0) + bytes),
  });
  const browser = await Browser.launch(['--accept-lang=ru']);
  try {
    const user = new User(await browser.newPage(), url);
    await user.load();
    await until(user, controlled, 'the service worker in control');
    const total = [...sent.values()].reduce((sum, bytes) => sum + bytes, 0);
    assert.ok(total <= 130 * 1024, `${(total / 1024).toFixed(1)} KiB: ${JSON.stringify([...sent])}`);
    assert.deepEqual([...sent.keys()].filter((file) => /icon-(192|512)/.test(file)), []);

    // Every character shown in the page's own face: no glyph from a fallback font.
    await user.page.send('DOM.enable');
    await user.page.send('CSS.enable');
    const { root } = await user.page.send('DOM.getDocument');
    for (const selector of ['.form .caption', '#StaticText1', '#StaticText6', '#Button1', '#Button2', '#Button3']) {
      const { nodeId } = await user.page.send('DOM.querySelector', { nodeId: root.nodeId, selector });
      const { fonts } = await user.page.send('CSS.getPlatformFontsForNode', { nodeId });
      assert.ok(fonts.length > 0 && fonts.every((font) => font.isCustomFont), `${selector}: ${JSON.stringify(fonts)}`);
    }
  } finally {
    await browser.close();
    await stopServer(server);
  }
});

// The page with its one style changed by `change`, and the policy's hash of it with it, as
// a build makes them.
function restyled(page, change) {
  const [, style] = page.match(/<style>([^<]*)<\/style>/);
  const changed = change(style);
  const hash = crypto.createHash('sha256').update(changed, 'utf8').digest('base64');
  return page.replace(`<style>${style}</style>`, () => `<style>${changed}</style>`)
    .replace(/style-src '[^']*'/, () => `style-src 'sha256-${hash}'`);
}

// Two builds of the site that a user can tell apart: A as built, and B with a page and a
// style of its own and so a service worker of its own.
function twoBuilds(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ec-site-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const [a, b] = ['a', 'b'].map((name) => path.join(folder, name));
  fs.cpSync(SITE, a, { recursive: true });
  fs.cpSync(SITE, b, { recursive: true });
  const edit = (file, change) => fs.writeFileSync(path.join(b, file), change(fs.readFileSync(path.join(b, file), 'utf8')));
  edit('index.html', (text) => restyled(text.replace('<html ', '<html data-build="B" '), (style) => `${style}:root { --build: "B"; }\n`));
  edit('service-worker.js', (text) => text.replace(/(const CACHE = `[^`]*-)([0-9a-f]+)`/, '$1b$2`'));
  return { a, b };
}

const showsB = `document.documentElement.dataset.build === 'B' &&
  getComputedStyle(document.documentElement).getPropertyValue('--build').trim() === '"B"' &&
  typeof Page !== 'undefined' && Page.idle()`;

for (const cacheControl of ['max-age=600', 'no-cache']) {
  test(`a new version reaches its users on a host that sends ${cacheControl}`, async (t) => {
    const { a, b } = twoBuilds(t);
    let { server, url } = await serve(a, 0, { cacheControl });
    const port = new URL(url).port;
    const browser = await Browser.launch(['--accept-lang=ru']);
    t.after(async () => {
      await browser.close();
      await stopServer(server);
    });
    // Each visit a new tab of the same profile, as a user comes back another day.
    const { browserContextId } = await browser.send('Target.createBrowserContext', { disposeOnDetach: true });
    const visit = async () => {
      const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank', browserContextId });
      const page = await browser.attach(targetId, Tab);
      await page.send('Page.enable');
      await page.send('Runtime.enable');
      const user = new User(page, url);
      await user.load();
      return user;
    };

    const working = await visit();
    await until(working, controlled, 'version A kept for offline use');
    await working.click('#Edit1');
    await working.key('Control+a');
    await working.type('6');
    await working.click('#Button2');

    await stopServer(server);
    ({ server } = await serve(b, Number(port), { cacheControl }));

    const next = await visit();
    await until(next, showsB, 'version B shown on the next visit, which held nothing to lose');
    assert.equal(await next.evaluate("document.getElementById('update').hidden"), true);

    // The tab that holds a calculation keeps it, and says that a new version is ready.
    await until(working, "!document.getElementById('update').hidden", 'the notice of the new version');
    assert.match(await working.evaluate("document.getElementById('update').textContent"), /новая версия/);
    assert.equal(await working.evaluate("document.getElementById('announcement').textContent"), 'Готова новая версия программы.',
                 'told to screen readers');
    assert.equal(await working.evaluate("document.getElementById('Label1').textContent"), '72 гр/моль');
    await working.click('#update-load');
    await until(working, showsB, 'version B loaded from the notice');

    const later = await visit();
    assert.ok(await later.evaluate(showsB), 'version B at once on the visit after');
    assert.deepEqual(later.problems, []);
  });
}

test('where the program cannot run, the page says why in Russian', async (t) => {
  // A browser without WebAssembly is one whose pages have no such object.
  const cases = [
    ['opened from a folder', '', `file://${path.resolve(SITE)}/index.html`, /веб-сервер.*http:\/\/ или https:\/\//],
    ['without WebAssembly', 'delete globalThis.WebAssembly;', null, /не может запустить программу.*WebAssembly/],
  ];
  for (const [where, before, address, message] of cases) {
    await t.test(where, async () => {
      const site = await Site.start();
      try {
        const page = await site.browser.newPage();
        if (before) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: before });
        await page.navigate(address || site.url);
        const user = new User(page, site.url);
        await until(user, "!document.getElementById('failure').hidden", 'a notice');
        const notice = await user.evaluate("document.getElementById('failure').textContent");
        assert.match(notice, message);
        assert.doesNotMatch(notice, /[A-Za-z]{3,} [a-z]{3,}/, 'no English sentence');
      } finally {
        await site.stop();
      }
    });
  }
});
