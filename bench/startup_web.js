#!/usr/bin/env node
// The page's start-up in headless Chromium: from navigation to the first contentful paint,
// which for the program is the form's (the page holds nothing else to paint), beside a bare
// page with one entry in the same web font; runs alternate, each a first visit in a fresh
// browser context over the loopback. Then the bytes a first visit transfers, compressed as
// the server sends them, service worker's caching included.
//   bench/startup_web.js [--runs N] SITE
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Browser } = require('../scripts/web/chromium.js');
const { serve } = require('../scripts/serve-web');

const PAINT_TIMEOUT_MS = 20000;

function parseArguments(argv) {
  let runs = 40;
  const rest = [];
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else rest.push(argv[i]);
  }
  if (rest.length !== 1 || !(runs > 0)) {
    console.error('usage: startup_web.js [--runs N] SITE');
    process.exit(2);
  }
  return { runs, site: rest[0] };
}

// The bare page beside a copy of the site, so that both come from one origin and one server.
function stage(site) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ec-startup-'));
  fs.cpSync(site, folder, { recursive: true });
  for (const file of ['bare.html', 'bare.css']) fs.copyFileSync(path.join(__dirname, 'web', file), path.join(folder, file));
  return folder;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Milliseconds from navigation to the first contentful paint, on a first visit.
async function firstPaint(browser, url) {
  const page = await browser.newPage();
  try {
    await page.navigate(url);
    return await page.evaluate(`new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error('no first contentful paint')), ${PAINT_TIMEOUT_MS});
      new PerformanceObserver((list) => {
        const paint = list.getEntries().find((entry) => entry.name === 'first-contentful-paint');
        if (paint) resolve(paint.startTime);
      }).observe({ type: 'paint', buffered: true });
    })`);
  } finally {
    await page.close();
  }
}

async function firstVisitBytes(browser, url, sent) {
  sent.length = 0;
  const page = await browser.newPage();
  await page.navigate(url);
  await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
  // The worker's caching is done once it is active; give the last responses a moment.
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.close();
  return [...sent];
}

async function main() {
  const { runs, site } = parseArguments(process.argv.slice(2));
  const folder = stage(site);
  const sent = [];
  const { server, url } = await serve(folder, 0, {
    log: (request, status, bytes) => sent.push({ path: new URL(request.url, url).pathname, status, bytes }),
  });
  const browser = await Browser.launch(['--accept-lang=ru']);
  try {
    const pages = { program: url, bare: `${url}bare.html` };
    const times = { program: [], bare: [] };
    // One of each first, unmeasured: the browser's own first start.
    for (const address of Object.values(pages)) await firstPaint(browser, address);
    for (let run = 0; run < runs; ++run) {
      const order = run % 2 ? ['bare', 'program'] : ['program', 'bare'];
      for (const name of order) times[name].push(await firstPaint(browser, pages[name]));
    }
    const program = median(times.program);
    const bare = median(times.bare);
    console.log(`Navigation to first paint, median of ${runs} alternating runs, each a first visit:`);
    console.log(`  this program              ${program.toFixed(1)} ms`);
    console.log(`  a bare page, one entry    ${bare.toFixed(1)} ms`);
    console.log(`  ratio                     ${(program / bare).toFixed(2)}`);

    const visit = await firstVisitBytes(browser, url, sent);
    const byPath = new Map();
    for (const { path: name, bytes } of visit) byPath.set(name, (byPath.get(name) || 0) + bytes);
    const total = visit.reduce((sum, { bytes }) => sum + bytes, 0);
    console.log(`\nA first visit, bodies as sent with gzip, ${visit.length} responses:`);
    for (const [name, bytes] of [...byPath].sort((a, b) => b[1] - a[1])) {
      console.log(`  ${name.padEnd(32)} ${(bytes / 1024).toFixed(1).padStart(7)} KiB`);
    }
    console.log(`  ${'total'.padEnd(32)} ${(total / 1024).toFixed(1).padStart(7)} KiB`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((failure) => {
  console.error(`startup_web: ${failure.stack || failure}`);
  process.exit(1);
});
