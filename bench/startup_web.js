#!/usr/bin/env node
// The page's start-up in headless Chromium: from navigation to the first contentful paint,
// which for the program is the form's (the page holds nothing else to paint), beside a bare
// page with one entry in the same web font; runs alternate, each a first visit in a fresh
// browser context, over the loopback and then over a slow link (400 kbit/s each way, 400 ms
// of latency per request). Then the bytes a first visit transfers, compressed as the server
// sends them, service worker's caching included.
//   bench/startup_web.js [--runs N] [--slow-runs N] SITE
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Browser } = require('../scripts/web/chromium.js');
const { serve } = require('../scripts/serve-web');

const PAINT_TIMEOUT_MS = 20000;
const SLOW_LINK = { offline: false, latency: 400, downloadThroughput: 400000 / 8, uploadThroughput: 400000 / 8 };

function parseArguments(argv) {
  let runs = 40;
  let slowRuns = 6;
  const rest = [];
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else if (argv[i] === '--slow-runs') slowRuns = Number(argv[++i]);
    else rest.push(argv[i]);
  }
  if (rest.length !== 1 || !(runs > 0) || !(slowRuns > 0)) {
    console.error('usage: startup_web.js [--runs N] [--slow-runs N] SITE');
    process.exit(2);
  }
  return { runs, slowRuns, site: rest[0] };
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

// Milliseconds from navigation to the first contentful paint, on a first visit, over the
// loopback or the `link` given.
async function firstPaint(browser, url, link = null) {
  const page = await browser.newPage();
  try {
    if (link) {
      await page.send('Network.enable');
      await page.send('Network.emulateNetworkConditions', link);
    }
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
  const { runs, slowRuns, site } = parseArguments(process.argv.slice(2));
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
    // The machine drifts between slower and quicker spells that touch the two runs of a round
    // alike, so a round's own ratio is the steadier figure.
    const report = (heading, { program, bare }) => {
      console.log(heading);
      console.log(`  this program              ${median(program).toFixed(1)} ms`);
      console.log(`  a bare page, one entry    ${median(bare).toFixed(1)} ms`);
      console.log(`  ratio of the medians      ${(median(program) / median(bare)).toFixed(2)}`);
      console.log(`  median of rounds' ratios  ${median(program.map((time, round) => time / bare[round])).toFixed(2)}`);
    };
    report(`Navigation to first paint, median of ${runs} alternating runs, each a first visit:`, times);

    const slow = { program: [], bare: [] };
    for (let run = 0; run < slowRuns; ++run) {
      const order = run % 2 ? ['bare', 'program'] : ['program', 'bare'];
      for (const name of order) slow[name].push(await firstPaint(browser, pages[name], SLOW_LINK));
    }
    report(`\nThe same over 400 kbit/s with 400 ms latency, median of ${slowRuns} alternating runs:`, slow);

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
